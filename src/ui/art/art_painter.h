#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Paints artwork with rounded corners: the placeholder drawn from the art seed, and over it the
// image at `source` once the artwork loader has it ("file:" and "http…" URLs, fetched and decoded
// off this thread at about the item's size; any other URL, or an image that fails to load, leaves
// the placeholder alone).
class ArtPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double seed READ seed WRITE setSeed NOTIFY changed)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(bool contain READ contain WRITE setContain NOTIFY changed)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY changed)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY changed)
    Q_PROPERTY(bool imageShown READ imageShown NOTIFY changed)
public:
    explicit ArtPainter(QQuickItem* parent = nullptr);
    ~ArtPainter() override;

    double seed() const { return double(seed_); }
    void setSeed(double value);
    QString source() const { return source_; }
    void setSource(const QString& value);
    qreal radius() const { return radius_; }
    void setRadius(qreal value);
    // fit: cover the box (false) or fit inside it (true)
    bool contain() const { return contain_; }
    void setContain(bool value);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment value);
    bool rightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool value);
    bool imageShown() const { return !image_.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void changed();

protected:
    void componentComplete() override;

private:
    void load();
    void showImage(const QImage& image);
    void paintPlaceholder(QPainter& painter, const QRectF& box) const;
    qint64 seed_ = 0;
    QString source_;
    qreal radius_ = 0;
    bool contain_ = false;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    bool rightToLeft_ = false;
    QImage image_;
    quint64 ticket_ = 0;
};
