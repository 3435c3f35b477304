#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The built-in pictograms. Each is a small SVG document on a 24 × 24 grid, drawn in white and
// recoloured when painted.
namespace IconNames {
Q_NAMESPACE
QML_NAMED_ELEMENT(IconName)
enum class Icon {
    play, pause, seekBack, seekForward, restart, aspect, speed, audio, subtitles, live, next, previous,
    close, star, starFilled, history, grid, pencil, plus, refresh, trash, check, chevronLeft, chevronRight,
    menu, more, calendar, info, alert, warning, external, film, tv, search, list, lock, cloud, home, sort,
    settings, eye, eyeOff, fullscreen, exitFullscreen, volume, volumeLow, mute, download, pauseLine,
    resume, clock, moveTop,
};
Q_ENUM_NS(Icon)
}
using IconName = IconNames::Icon;

inline constexpr int iconCount = int(IconName::moveTop) + 1;

// The icon's SVG document, with the overlay text centred inside it when given. Generated once per
// name and overlay text, then served from a process-wide cache.
const QString& iconSvg(IconName name, const QString& overlay = {});
// The icon of that name ("play", "chevronLeft"), if there is one.
std::optional<IconName> iconNamed(const QString& name);
QString iconNameText(IconName name);
// Direction-bound icons drawn mirrored in right-to-left layout.
bool iconMirrorsInRightToLeft(IconName name);
