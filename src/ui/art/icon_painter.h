#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Paints one icon in a colour, filling the item. Direction-bound icons are drawn mirrored when
// the item is told the layout runs right to left.
class IconPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QString overlay READ overlay WRITE setOverlay NOTIFY changed)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY changed)
    Q_PROPERTY(bool drawnMirrored READ drawnMirrored NOTIFY changed)
public:
    explicit IconPainter(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& value);
    QColor color() const { return color_; }
    void setColor(const QColor& value);
    QString overlay() const { return overlay_; }
    void setOverlay(const QString& value);
    bool rightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool value);
    bool drawnMirrored() const;

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    template <class T>
    void assign(T& member, const T& value);
    QString name_;
    QColor color_ = Qt::white;
    QString overlay_;
    bool rightToLeft_ = false;
};
