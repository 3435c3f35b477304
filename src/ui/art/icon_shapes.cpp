/*
 * Describes each icon's geometry as SVG path data on the 24-unit grid. A switch maps every icon
 * name to its parts, each marked for fill or stroke, plus an optional stroke width. Small builders
 * turn circles, dots and rounded rectangles into path text through svgNumber. Paths that more than
 * one icon uses are built once as file-level constants.
 */
#include "ui/art/icon_shapes.h"

#include "ui/art/svg_text.h"

namespace {
// Outline parts are stroked but not filled, so they take the shape's stroke width.
IconPart line(const QString& path)
{
    return {path, false, true};
}

// Solid parts are filled but not stroked, so their edges sit exactly on the path.
IconPart fill(const QString& path)
{
    return {path, true, false};
}

// Two half-circle arcs run from the left edge to the right and back, because an SVG arc whose ends
// coincide draws nothing. For example, circle(12, 12, 9) gives M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18
// 0z.
QString circle(double cx, double cy, double r)
{
    const QString n = svgNumber(r), d = svgNumber(2 * r);
    return QStringLiteral("M%1 %2a%3 %3 0 1 0 %4 0a%3 %3 0 1 0 -%4 0z")
        .arg(svgNumber(cx - r), svgNumber(cy), n, d);
}

// A round-capped stroke of almost no length: a dot as wide as the stroke.
QString dot(double x, double y)
{
    return QStringLiteral("M%1 %2h.01").arg(svgNumber(x), svgNumber(y));
}

// Shared by restart and history, so the history icon is the restart arrow with clock hands added.
const QString restartArc = QStringLiteral("M3 12a9 9 0 1 0 3-6.7L3 8");
const QString restartArrow = QStringLiteral("M3 3v5h5");
const QString starPath = QStringLiteral("M12 3l2.8 5.7 6.2.9-4.5 4.4 1 6.2L12 17.3 6.5 20.2l1-6.2L3 9.6l6.2-.9z");
const QString speaker = QStringLiteral("M4 9.5v5h3.5l4.5 4v-13l-4.5 4z");
const QString eyeOutline = QStringLiteral("M2.5 12S6 5.5 12 5.5 21.5 12 21.5 12 18 18.5 12 18.5 2.5 12 2.5 12z");
// The 9-unit ring shared by info, alert and clock, built once when the file's statics are set up.
const QString ring = circle(12, 12, 9);
}

// Starts just after the top-left corner and goes clockwise with relative moves, each corner a
// quarter arc of radius r. For (6, 4.5, 4, 15, 1.2) the steps are M7.2,4.5, h1.6, an arc by
// 1.2,1.2, v12.6, an arc by -1.2,1.2, h-1.6, an arc by -1.2,-1.2, v-12.6, an arc by 1.2,-1.2, then
// z.
QString roundedRectPath(double x, double y, double width, double height, double r)
{
    const QString rr = svgNumber(r), nr = svgNumber(-r);
    const QString corner = QStringLiteral("a%1,%1 0 0 1 ").arg(rr);
    return QStringLiteral("M%1,%2h%3%4%5,%5v%6%4%7,%5h%8%4%7,%7v%9%4%5,%7z")
        .arg(svgNumber(x + r), svgNumber(y), svgNumber(width - 2 * r), corner, rr, svgNumber(height - 2 * r), nr,
             svgNumber(-(width - 2 * r)), svgNumber(-(height - 2 * r)));
}

// Each case returns its parts and, where given, a stroke width that replaces the default 2. The
// check and the two-bar pause set thicker strokes, and the seek arrows set thinner ones.
IconShape iconShape(IconName name)
{
    using I = IconName;
    switch (name) {
    case I::play: return {{fill("M7 4.5v15l12-7.5z")}};
    case I::pause: return {{fill(roundedRectPath(6, 4.5, 4, 15, 1.2)), fill(roundedRectPath(14, 4.5, 4, 15, 1.2))}};
    case I::seekBack: return {{line("M3.5 12a8.5 8.5 0 1 0 2.8-6.3L3.5 8"), line("M3.5 3.5V8H8")}, 1.8};
    case I::seekForward: return {{line("M20.5 12a8.5 8.5 0 1 1-2.8-6.3L20.5 8"), line("M20.5 3.5V8H16")}, 1.8};
    case I::restart: return {{line(restartArc), line(restartArrow)}};
    case I::aspect: return {{line(roundedRectPath(3, 5, 18, 14, 2.5)), line("M7 12V9h3"), line("M17 12v3h-3")}};
    case I::speed: return {{line("M4.5 17a8.5 8.5 0 1 1 15 0"), line("M12 14l4-4.5")}};
    case I::audio: return {{line("M4 10v4"), line("M8 6.5v11"), line("M12 9v6"), line("M16 4.5v15"), line("M20 10v4")}};
    case I::subtitles:
        return {{line(roundedRectPath(3, 5, 18, 14, 2.5)), line("M7 11h2"), line("M12 11h5"), line("M7 15h6"),
                 line("M16 15h1")}};
    case I::live:
        return {{line(circle(12, 12, 1.5)), line("M8.5 8.5a5 5 0 0 0 0 7"), line("M15.5 8.5a5 5 0 0 1 0 7"),
                 line("M5.6 5.6a9 9 0 0 0 0 12.8"), line("M18.4 5.6a9 9 0 0 1 0 12.8")}};
    case I::next: return {{line("M5.5 5.5v13l10-6.5z"), line("M18.5 5.5v13")}};
    case I::previous: return {{line("M18.5 5.5v13l-10-6.5z"), line("M5.5 5.5v13")}};
    case I::close: return {{line("M6 6l12 12"), line("M18 6L6 18")}};
    case I::star: return {{line(starPath)}};
    // The filled star is the outline star with both flags set, so fill and stroke overlap and the
    // points keep the stroke's rounded joins.
    case I::starFilled: return {{{starPath, true, true}}};
    case I::history: return {{line(restartArc), line(restartArrow), line("M12 7v5l3 2")}};
    case I::grid:
        return {{line(roundedRectPath(4, 4, 6.5, 6.5, 1.5)), line(roundedRectPath(13.5, 4, 6.5, 6.5, 1.5)),
                 line(roundedRectPath(4, 13.5, 6.5, 6.5, 1.5)), line(roundedRectPath(13.5, 13.5, 6.5, 6.5, 1.5))}};
    case I::pencil: return {{line("M4 20h4L19 9a2.8 2.8 0 0 0-4-4L4 16z"), line("M13.5 6.5l4 4")}};
    case I::plus: return {{line("M12 5v14"), line("M5 12h14")}};
    case I::refresh:
        return {{line("M20 11a8 8 0 0 0-14.6-4.4L4 8"), line("M4 4v4h4"), line("M4 13a8 8 0 0 0 14.6 4.4L20 16"),
                 line("M20 20v-4h-4")}};
    case I::trash:
        return {{line("M4 7h16"), line("M9 7V4.5h6V7"),
                 line("M6 7l1 12.5a1.5 1.5 0 0 0 1.5 1.5h7a1.5 1.5 0 0 0 1.5-1.5L18 7"), line("M10 11v6"),
                 line("M14 11v6")}};
    case I::check: return {{line("M5 12.5l4.5 4.5L19 7.5")}, 2.5};
    case I::chevronLeft: return {{line("M15 5l-7 7 7 7")}};
    case I::chevronRight: return {{line("M9 5l7 7-7 7")}};
    case I::menu: return {{line("M4 7h16"), line("M4 12h16"), line("M4 17h16")}};
    case I::more: return {{fill(circle(5, 12, 2)), fill(circle(12, 12, 2)), fill(circle(19, 12, 2))}};
    case I::calendar:
        return {{line(roundedRectPath(3.5, 5, 17, 15.5, 2.5)), line("M3.5 10h17"), line("M8 3v4"), line("M16 3v4")}};
    // Info and alert share the ring and differ only in where the bar and the dot sit.
    case I::info: return {{line(ring), line("M12 11v5.5"), line(dot(12, 7.5))}};
    case I::alert: return {{line(ring), line("M12 7.5v5.5"), line(dot(12, 16.5))}};
    case I::warning:
        return {{line("M10.3 4.2a2 2 0 0 1 3.4 0l7.4 12.8a2 2 0 0 1-1.7 3H4.6a2 2 0 0 1-1.7-3z"), line("M12 9.5v4"),
                 line(dot(12, 17))}};
    case I::external:
        return {{line("M14 4h6v6"), line("M20 4l-9 9"),
                 line("M18 14v4.5a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 4 18.5v-11A1.5 1.5 0 0 1 5.5 6H10")}};
    case I::film:
        return {{line(roundedRectPath(3, 4, 18, 16, 2.5)), line("M8 4v16"), line("M16 4v16"), line("M3 9h5"),
                 line("M3 15h5"), line("M16 9h5"), line("M16 15h5")}};
    case I::tv: return {{line(roundedRectPath(3, 7, 18, 13, 2.5)), line("M8 3l4 4 4-4")}};
    case I::search: return {{line(circle(11, 11, 6.5)), line("M20 20l-4.4-4.4")}};
    case I::list:
        return {{line("M9 6h11"), line("M9 12h11"), line("M9 18h11"), line(dot(4.5, 6)), line(dot(4.5, 12)),
                 line(dot(4.5, 18))}};
    case I::lock: return {{line(roundedRectPath(5, 10.5, 14, 10, 2.5)), line("M8 10.5V7.5a4 4 0 0 1 8 0v3")}};
    case I::cloud: return {{line("M7.5 19h10a4.5 4.5 0 0 0 .5-8.98A6 6 0 0 0 6.3 9.4 4.8 4.8 0 0 0 7.5 19z")}};
    case I::home:
        return {{line("M4 10.5L12 4l8 6.5V19a1.5 1.5 0 0 1-1.5 1.5h-13A1.5 1.5 0 0 1 4 19z"),
                 line("M9.5 20.5v-6h5v6")}};
    case I::sort:
        return {{line("M7 4v16"), line("M3.5 7.5L7 4l3.5 3.5"), line("M17 20V4"), line("M13.5 16.5L17 20l3.5-3.5")}};
    case I::settings:
        // The gear is one closed path that alternates outer arcs of radius 10 with inner arcs of
        // 7.6, with a 3-unit hub circle as a second part.
        return {{line("M10.29 4.59L10.61 2.1A10 10 0 0 1 13.39 2.1L13.71 4.59A7.6 7.6 0 0 1 16.03 5.55L18.02 4.01"
                      "A10 10 0 0 1 19.99 5.98L18.45 7.97A7.6 7.6 0 0 1 19.41 10.29L21.9 10.61A10 10 0 0 1 21.9 13.39"
                      "L19.41 13.71A7.6 7.6 0 0 1 18.45 16.03L19.99 18.02A10 10 0 0 1 18.02 19.99L16.03 18.45"
                      "A7.6 7.6 0 0 1 13.71 19.41L13.39 21.9A10 10 0 0 1 10.61 21.9L10.29 19.41A7.6 7.6 0 0 1 7.97 18.45"
                      "L5.98 19.99A10 10 0 0 1 4.01 18.02L5.55 16.03A7.6 7.6 0 0 1 4.59 13.71L2.1 13.39"
                      "A10 10 0 0 1 2.1 10.61L4.59 10.29A7.6 7.6 0 0 1 5.55 7.97L4.01 5.98A10 10 0 0 1 5.98 4.01"
                      "L7.97 5.55A7.6 7.6 0 0 1 10.29 4.59z"),
                 line(circle(12, 12, 3))}};
    case I::eye: return {{line(eyeOutline), line(circle(12, 12, 3))}};
    case I::eyeOff: return {{line(eyeOutline), line(circle(12, 12, 3)), line("M4 4l16 16")}};
    case I::fullscreen:
        return {{line("M4 9V5.5A1.5 1.5 0 0 1 5.5 4H9"), line("M15 4h3.5A1.5 1.5 0 0 1 20 5.5V9"),
                 line("M20 15v3.5a1.5 1.5 0 0 1-1.5 1.5H15"), line("M9 20H5.5A1.5 1.5 0 0 1 4 18.5V15")}};
    case I::exitFullscreen:
        return {{line("M9 4v3.5A1.5 1.5 0 0 1 7.5 9H4"), line("M20 9h-3.5A1.5 1.5 0 0 1 15 7.5V4"),
                 line("M15 20v-3.5a1.5 1.5 0 0 1 1.5-1.5H20"), line("M4 15h3.5A1.5 1.5 0 0 1 9 16.5V20")}};
    case I::volume: return {{line(speaker), line("M15.5 9a4 4 0 0 1 0 6"), line("M18.5 6a8 8 0 0 1 0 12")}};
    case I::volumeLow: return {{line(speaker), line("M15.5 9a4 4 0 0 1 0 6")}};
    case I::mute: return {{line(speaker), line("M16 9.5l5 5"), line("M21 9.5l-5 5")}};
    case I::download: return {{line("M12 4v11"), line("M7.5 10.5L12 15l4.5-4.5"), line("M5 19.5h14")}};
    // Both bars are one path with two move commands, so together they take the wider 2.4 stroke.
    case I::pauseLine: return {{line("M9 6v12M15 6v12")}, 2.4};
    case I::resume: return {{line("M8 5.5v13l10.5-6.5z")}};
    case I::clock: return {{line(ring), line("M12 7.5V12l3 2")}};
    case I::moveTop: return {{line("M5 4.5h14"), line("M12 20V9"), line("M7.5 13.5L12 9l4.5 4.5")}};
    }
    // Reached only for a value outside the enum. The empty shape yields an SVG with no paths, so
    // nothing is drawn.
    return {};
}
