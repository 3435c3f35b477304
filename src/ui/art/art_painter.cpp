/*
 * Paints artwork inside a rounded clip, with a gradient placeholder chosen from the seed and the
 * loaded image drawn over it. A load starts when the component completes, or when the source
 * changes after that. It goes through the shared artwork loader at the item's size rounded up to
 * 64-pixel steps, after cancelling any earlier ticket and clearing the shown image. The loader's
 * callback clears the ticket, stores the image and repaints. The destructor cancels a ticket that
 * is still pending.
 */
#include "ui/art/art_painter.h"

#include "ui/art/art_rules.h"
#include "ui/art/artwork_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QUrl>
#include <cmath>

namespace {
// Tiles of nearly the same size share one decoded image.
QSize bucketOf(QSizeF size, qreal ratio)
{
    // Rounds each side up to a multiple of 64 device pixels, and a side of zero or less to 0. For
    // example, width 100 at ratio 2 is 200, and (200 + 63) / 64 * 64 = 256.
    const auto up = [](qreal value) { return value <= 0 ? 0 : (int(std::ceil(value)) + 63) / 64 * 64; };
    return {up(size.width() * ratio), up(size.height() * ratio)};
}
}

ArtPainter::ArtPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

ArtPainter::~ArtPainter()
{
    ArtworkLoader::shared().cancel(ticket_);
}

void ArtPainter::setSeed(double seed)
{
    // QML numbers are doubles; seeds are whole numbers
    const auto value = qint64(seed);
    // Truncation makes 7.9 and 7.2 both seed 7, so setting the second changes nothing.
    if (seed_ == value)
        return;
    seed_ = value;
    emit changed();
    update();
}

void ArtPainter::setSource(const QString& value)
{
    if (source_ == value)
        return;
    source_ = value;
    emit changed();
    // Before completion, componentComplete does the first load, so a source set in QML loads once.
    if (isComponentComplete())
        load();
}

void ArtPainter::setRadius(qreal value)
{
    if (radius_ == value)
        return;
    radius_ = value;
    emit changed();
    update();
}

void ArtPainter::setContain(bool value)
{
    if (contain_ == value)
        return;
    contain_ = value;
    emit changed();
    update();
}

void ArtPainter::setAlignment(Qt::Alignment value)
{
    if (alignment_ == value)
        return;
    alignment_ = value;
    emit changed();
    update();
}

void ArtPainter::setRightToLeft(bool value)
{
    if (rightToLeft_ == value)
        return;
    rightToLeft_ = value;
    emit changed();
    update();
}

void ArtPainter::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void ArtPainter::load()
{
    ArtworkLoader& loader = ArtworkLoader::shared();
    // Cancelling removes the old waiter, so a late answer for the previous source is never
    // delivered here.
    loader.cancel(ticket_);
    ticket_ = 0;
    showImage({});
    if (ArtRules::sourceOf(source_) == ArtRules::Source::none)
        return;
    // With no window yet, the ratio falls back to 1 and the bucket is in logical pixels.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Answered at once from memory, or later from the worker; a null image keeps the placeholder.
    ticket_ = loader.request(source_, bucketOf(size(), ratio), this, [this](const QImage& image) {
        ticket_ = 0;
        showImage(image);
    });
}

void ArtPainter::showImage(const QImage& image)
{
    const bool wasShown = imageShown();
    image_ = image;
    // imageShown only notifies when the image switches between null and non-null.
    if (wasShown != imageShown())
        emit changed();
    update();
}

void ArtPainter::paintPlaceholder(QPainter& painter, const QRectF& box) const
{
    const auto [top, bottom] = ArtRules::placeholderColors(seed_);
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(box, gradient);

    // two soft circles: a light one past the top end corner, a dark one past the bottom start
    const qreal w = box.width() > 0 ? box.width() : 200;
    const bool rtl = rightToLeft_;
    const qreal light = 1.1 * w, dark = 1.8 * w;
    // With width 200, the light circle is 220 across and starts 130 left of the right edge and 90
    // above the top. In right-to-left it mirrors to start 90 left of the left edge.
    const qreal lightLeft = rtl ? box.left() - 0.45 * w : box.right() + 0.45 * w - light;
    const qreal darkLeft = rtl ? box.right() + 0.8 * w - dark : box.left() - 0.8 * w;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x14FFFFFF));
    painter.drawEllipse(QRectF(lightLeft, box.top() - 0.45 * w, light, light));
    painter.setBrush(QColor::fromRgba(0x2E000000));
    painter.drawEllipse(QRectF(darkLeft, box.bottom() + 1.1 * w - dark, dark, dark));
}

void ArtPainter::paint(QPainter* painter)
{
    const QRectF box(QPointF(0, 0), size());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, radius_, radius_);
    painter->setClipPath(clip);
    paintPlaceholder(*painter, box);
    if (image_.isNull())
        return;

    // A 400x600 image in a 200x200 box covers as 200x300 with y = -50, or fits as 133x200 with x =
    // 33.
    const QSizeF scaled = QSizeF(image_.size()).scaled(box.size(), contain_ ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    qreal x = (box.width() - scaled.width()) / 2, y = (box.height() - scaled.height()) / 2;
    if (alignment_ & Qt::AlignLeft) x = 0;
    if (alignment_ & Qt::AlignRight) x = box.width() - scaled.width();
    if (alignment_ & Qt::AlignTop) y = 0;
    if (alignment_ & Qt::AlignBottom) y = box.height() - scaled.height();
    painter->drawImage(QRectF(QPointF(x, y), scaled), image_);
}
