/*
 * Picks the control that arrow-key navigation moves focus to, and focuses it. target() walks the
 * window's whole item tree and keeps visible, enabled, tab-focusable items with a non-zero size.
 * It drops the current item's ancestors and descendants and those not lying beyond its edge in the
 * arrow's direction. Each remaining item is scored in scene coordinates by its distance in that
 * direction plus twice its sideways gap. The lowest score wins, and ties keep the item found first
 * in tree order.
 */
#include "ui/kit/focus_navigator.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>
#include <limits>

namespace {
bool focusable(const QQuickItem* item)
{
    return item->isVisible() && item->isEnabled() && item->activeFocusOnTab() && item->width() > 0
        && item->height() > 0;
}

void collect(QQuickItem* item, const QQuickItem* from, QList<QQuickItem*>& out)
{
    // A hidden or disabled item prunes its whole subtree.
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (item != from && focusable(item))
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, from, out);
}

// How far the candidate lies in the direction and sideways; false when it does not lie beyond the
// current control's edge in that direction (its near edge or its centre must pass that edge).
bool distances(const QRectF& from, const QRectF& to, int key, qreal& along, qreal& across)
{
    const QPointF b = to.center();
    auto gap = [](qreal startA, qreal endA, qreal startB, qreal endB) {
        // gap is the space between two intervals, 0 when they overlap: [0,100] and [150,200] give
        // 50.
        return std::max<qreal>(0, std::max(startA, startB) - std::min(endA, endB));
    };
    switch (key) {
    case Qt::Key_Left:
        along = from.left() - to.right();
        // A candidate is rejected only when it reaches more than 1 pixel past the near edge and
        // its centre is not beyond that edge; the pixel of slack lets touching neighbours count.
        if (to.right() > from.left() + 1 && b.x() >= from.left())
            return false;
        across = gap(from.top(), from.bottom(), to.top(), to.bottom());
        break;
    case Qt::Key_Right:
        along = to.left() - from.right();
        if (to.left() < from.right() - 1 && b.x() <= from.right())
            return false;
        across = gap(from.top(), from.bottom(), to.top(), to.bottom());
        break;
    case Qt::Key_Up:
        along = from.top() - to.bottom();
        if (to.bottom() > from.top() + 1 && b.y() >= from.top())
            return false;
        across = gap(from.left(), from.right(), to.left(), to.right());
        break;
    case Qt::Key_Down:
        along = to.top() - from.bottom();
        if (to.top() < from.bottom() - 1 && b.y() <= from.bottom())
            return false;
        across = gap(from.left(), from.right(), to.left(), to.right());
        break;
    default:
        return false;
    }
    // Overlapping candidates accepted by their centre have a negative distance, clamped to 0 so
    // only their sideways gap scores.
    along = std::max<qreal>(0, along);
    return true;
}
}

QQuickItem* FocusNavigator::target(QQuickItem* from, int key)
{
    if (!from || !from->window())
        return nullptr;
    QList<QQuickItem*> candidates;
    collect(from->window()->contentItem(), from, candidates);
    const QRectF origin = from->mapRectToScene(from->boundingRect());
    QQuickItem* best = nullptr;
    qreal bestScore = std::numeric_limits<qreal>::max();
    for (QQuickItem* candidate : candidates) {
        if (from->isAncestorOf(candidate) || candidate->isAncestorOf(from))
            continue;
        qreal along = 0, across = 0;
        if (!distances(origin, candidate->mapRectToScene(candidate->boundingRect()), key, along, across))
            continue;
        // The sideways gap counts double, so a control 100 ahead in line (score 100) beats one 40
        // ahead and 40 aside (score 120).
        const qreal score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

bool FocusNavigator::move(QQuickItem* from, int key)
{
    QQuickItem* next = target(from, key);
    if (!next)
        return false;
    // Left and Up give the backtab reason and Right and Down the tab reason, so items that check
    // the focus reason can tell the direction.
    next->forceActiveFocus(key == Qt::Key_Left || key == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}
