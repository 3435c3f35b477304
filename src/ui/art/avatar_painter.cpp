/*
 * Paints the avatarSvg drawing for face_ and color_ over the item, clipped to rounded corners.
 * Each setter repaints only when its value changes.
 */
#include "ui/art/avatar_painter.h"

#include "ui/art/avatars.h"
#include "ui/art/svg_paint.h"

#include <QPainter>
#include <QPainterPath>

AvatarPainter::AvatarPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template <class T>
void AvatarPainter::assign(T& member, T value)
{
    // An equal value returns early, so a binding that sets the same value again causes no changed
    // signal and no repaint.
    if (member == value)
        return;
    member = value;
    emit changed();
    update();
}

void AvatarPainter::setFace(int value) { assign(face_, value); }
void AvatarPainter::setColor(int value) { assign(color_, value); }
void AvatarPainter::setRadius(qreal value) { assign(radius_, value); }

void AvatarPainter::paint(QPainter* painter)
{
    const QRectF box(QPointF(0, 0), size());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The rounded clip is applied only for a positive radius; zero paints square corners.
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, radius_, radius_);
        painter->setClipPath(clip);
    }
    // the square drawing covers the box, centred, and is cropped by it
    const qreal side = std::max(box.width(), box.height());
    // A 200×100 item gives side 200 and target (0, −50, 200×200), so 50 units are cropped above
    // and below.
    const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    paintSvg(*painter, avatarSvg(face_, color_), target);
}
