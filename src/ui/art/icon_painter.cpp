/*
 * Renders one named icon as a QML item. The setters store name, colour, overlay and direction
 * through assign, which signals and schedules a repaint only on a real change. Each paint rebuilds
 * a device-pixel image from the cached SVG, tints it to the colour and flips it when drawnMirrored
 * says so.
 */
#include "ui/art/icon_painter.h"

#include "ui/art/icons.h"
#include "ui/art/svg_paint.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>

IconPainter::IconPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template <class T>
void IconPainter::assign(T& member, const T& value)
{
    // Equal values return early, so binding a property to the value it already holds neither emits
    // changed nor repaints.
    if (member == value)
        return;
    member = value;
    emit changed();
    update();
}

void IconPainter::setName(const QString& value) { assign(name_, value); }
void IconPainter::setColor(const QColor& value) { assign(color_, value); }
void IconPainter::setOverlay(const QString& value) { assign(overlay_, value); }
void IconPainter::setRightToLeft(bool value) { assign(rightToLeft_, value); }

bool IconPainter::drawnMirrored() const
{
    const auto icon = iconNamed(name_);
    return rightToLeft_ && icon && iconMirrorsInRightToLeft(*icon);
}

void IconPainter::paint(QPainter* painter)
{
    const auto icon = iconNamed(name_);
    // A 24 × 24 item on a window with ratio 2 yields a 48 × 48 image; with no window the ratio is
    // 1.
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * scale).toSize();
    if (!icon || pixels.isEmpty())
        return;

    // the white drawing, then the colour painted through its shape
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintSvg(p, iconSvg(*icon, overlay_), QRectF(QPointF(0, 0), QSizeF(pixels)));
        // SourceIn keeps the white drawing's alpha and replaces its colour, so antialiased edges
        // fade out in the chosen colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color_);
    }
    if (drawnMirrored())
        image = image.mirrored(true, false);
    // With this ratio, drawImage maps the 48 pixels back onto the 24 logical units.
    image.setDevicePixelRatio(scale);
    painter->drawImage(QRectF(QPointF(0, 0), size()), image);
}
