/*
 * Declares the QML avatar item. Its three properties share the one changed signal, and each setter
 * goes through assign, which emits that signal and schedules a repaint only when the value
 * differs.
 */
#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Paints an avatar drawing to cover the item, with rounded corners.
class AvatarPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int face READ face WRITE setFace NOTIFY changed)
    Q_PROPERTY(int color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
public:
    explicit AvatarPainter(QQuickItem* parent = nullptr);

    int face() const { return face_; }
    void setFace(int value);
    int color() const { return color_; }
    void setColor(int value);
    qreal radius() const { return radius_; }
    void setRadius(qreal value);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    template <class T>
    void assign(T& member, T value);
    int face_ = 0;
    int color_ = 0;
    qreal radius_ = 0;
};
