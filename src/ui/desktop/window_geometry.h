#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// Where the window was when OLVA last closed.
struct WindowGeometry {
    QRect frame;  // the normal (not maximised) size and position
    bool maximized = false;
    bool fullScreen = false;

    bool operator==(const WindowGeometry&) const = default;
};

struct WindowPlacementLimits {
    QSize defaultSize{1440, 900};
    QSize minimumSize{800, 560};
};

// The geometry to open with on the screens present now (their available areas, the primary
// first). A stored geometry that no longer fits a screen, or none at all, gives a window of the
// default size centred on the primary screen; a size larger than its screen is shrunk to it.
WindowGeometry placeWindow(const std::optional<WindowGeometry>& stored, const QList<QRect>& screens,
                           const WindowPlacementLimits& limits = {});

// The text kept in the key-value store, and back; text that is not one reads as none.
QString windowGeometryText(const WindowGeometry& geometry);
std::optional<WindowGeometry> windowGeometryFromText(const QString& text);

inline const QString windowGeometryKey = QStringLiteral("window.geometry");
