/*
 * Chooses the frame a window opens with and converts geometry to and from a six-field text form.
 * placeWindow rejects a stored frame that is below the minimum size, above 32768 pixels, or whose
 * top edge no screen holds enough of to drag. In those cases it gives the default size centred on
 * the primary screen, the first in the list. A frame larger than the screen holding it is shrunk
 * and centred there. Parsing accepts exactly six integers with 0 or 1 flags and otherwise returns
 * none.
 */
#include "ui/desktop/window_geometry.h"

#include <QStringList>
#include <algorithm>

namespace {
// Enough of the top edge on a screen to grab the title bar and drag the window back.
constexpr int graspWidth = 120;
constexpr int graspHeight = 40;
// Larger than any display made; a size beyond it is damage, not a window.
constexpr int absurdSide = 32768;

QRect centred(QSize size, const QRect& screen)
{
    // Only dimensions that exceed the screen shrink: 1440x900 on a 1280x1024 area at the origin
    // becomes 1280x900 at (0, 62).
    size = size.boundedTo(screen.size());
    return QRect(QPoint(screen.x() + (screen.width() - size.width()) / 2,
                        screen.y() + (screen.height() - size.height()) / 2),
                 size);
}

const QRect* screenHolding(const QRect& frame, const QList<QRect>& screens)
{
    // Only the frame's top 40-pixel strip matters, since that is where the title bar is grabbed.
    const QRect topEdge(frame.x(), frame.y(), frame.width(), graspHeight);
    for (const auto& screen : screens) {
        const QRect grasp = screen.intersected(topEdge);
        // The first screen holding at least 120 pixels of that strip at full height wins, and a
        // frame narrower than 120 needs its whole width; a 1000-wide frame with only 100 pixels on
        // any screen is rejected.
        if (grasp.width() >= std::min(graspWidth, frame.width()) && grasp.height() >= graspHeight)
            return &screen;
    }
    return nullptr;
}
}

WindowGeometry placeWindow(const std::optional<WindowGeometry>& stored, const QList<QRect>& screens,
                           const WindowPlacementLimits& limits)
{
    // With no screens known, the default size is placed at the origin.
    if (screens.isEmpty())
        return {QRect(QPoint(0, 0), limits.defaultSize)};
    const QRect& primary = screens.constFirst();
    const WindowGeometry fresh{centred(limits.defaultSize, primary)};
    if (!stored)
        return fresh;
    const QRect frame = stored->frame;
    const bool absurd = frame.width() < limits.minimumSize.width() || frame.height() < limits.minimumSize.height()
        || frame.width() > absurdSide || frame.height() > absurdSide;
    if (absurd)
        return fresh;
    const QRect* screen = screenHolding(frame, screens);
    if (!screen)
        return fresh;
    WindowGeometry placed = *stored;
    // A frame that fits the screen holding it keeps its position; a wider or taller one is
    // recentred on that screen. The maximized and full-screen flags carry over unchanged.
    if (frame.width() > screen->width() || frame.height() > screen->height()) {
        // a window from a larger display: as large as this one allows, kept on it
        placed.frame = centred(frame.size(), *screen);
    }
    return placed;
}

QString windowGeometryText(const WindowGeometry& geometry)
{
    const QRect& f = geometry.frame;
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height())
        .arg(geometry.maximized ? 1 : 0)
        .arg(geometry.fullScreen ? 1 : 0);
}

std::optional<WindowGeometry> windowGeometryFromText(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 6)
        return std::nullopt;
    int values[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        // trimmed lets " 10" parse, and any field that is not an integer rejects the whole text.
        values[i] = fields[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Flags other than 0 or 1 mark the text as damaged.
    if ((values[4] != 0 && values[4] != 1) || (values[5] != 0 && values[5] != 1))
        return std::nullopt;
    return WindowGeometry{QRect(values[0], values[1], values[2], values[3]), values[4] == 1, values[5] == 1};
}
