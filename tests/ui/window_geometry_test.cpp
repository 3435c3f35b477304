/*
 * Tests placeWindow, which chooses a window frame from a stored geometry and the screens present,
 * and the text form the geometry is stored in. The helper `normal` builds a geometry from a frame
 * alone. `centredDefault` computes the expected fallback: a 1440×900 frame shrunk to fit the
 * screen and centred on it. The cases live in a table, and SCOPED_TRACE names the case that fails.
 */
#include "ui/desktop/window_geometry.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
const QRect laptop(0, 0, 1920, 1080);
// a second display to the right of the laptop's
const QRect monitor(1920, -200, 2560, 1440);
const QRect small(0, 0, 1280, 720);

// Only the frame is given; the remaining members keep their defaults.
WindowGeometry normal(QRect frame)
{
    return {frame};
}

WindowGeometry centredDefault(const QRect& screen)
{
    // Example on the laptop: the size stays 1440×900, and the origin is ((1920−1440)/2,
    // (1080−900)/2) = (240, 90). On `small` the size shrinks to 1280×720 at (0, 0).
    const QSize size = QSize(1440, 900).boundedTo(screen.size());
    return {QRect(QPoint(screen.x() + (screen.width() - size.width()) / 2,
                         screen.y() + (screen.height() - size.height()) / 2),
                  size)};
}
}

TEST(WindowGeometry, StoredGeometryIsKeptOnlyWhereItCanStillBeReached)
{
    struct Case {
        const char* what;
        std::optional<WindowGeometry> stored;
        QList<QRect> screens;
        WindowGeometry expected;
    };
    // A frame from 1500 to 2700 on a 1920-wide screen keeps 420 px of its top edge on screen and
    // is kept. From 1850 only 70 px remain, and that frame falls back to the default. A frame too
    // large for its screen is cut down to the screen rather than replaced. With no stored
    // geometry, the default is centred on the first screen in the list.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, {laptop}, centredDefault(laptop)},
        {"fits where it was", normal({100, 80, 1200, 800}), {laptop}, normal({100, 80, 1200, 800})},
        {"maximised and full screen kept", WindowGeometry{{100, 80, 1200, 800}, true, true}, {laptop},
         WindowGeometry{{100, 80, 1200, 800}, true, true}},
        {"on the second display", normal({2200, 0, 1600, 1000}), {laptop, monitor}, normal({2200, 0, 1600, 1000})},
        {"second display unplugged", normal({2200, 0, 1600, 1000}), {laptop}, centredDefault(laptop)},
        {"partly off screen but the title bar reachable", normal({1500, 500, 1200, 800}), {laptop},
         normal({1500, 500, 1200, 800})},
        {"title bar above the top edge", normal({100, -300, 1200, 800}), {laptop}, centredDefault(laptop)},
        {"only a sliver of the title bar left", normal({1850, 100, 1200, 800}), {laptop}, centredDefault(laptop)},
        {"far away", normal({-90000, 90000, 1200, 800}), {laptop, monitor}, centredDefault(laptop)},
        {"larger than the display it is on", normal({0, 0, 2400, 1400}), {small}, normal({0, 0, 1280, 720})},
        {"smaller than the window allows", normal({100, 100, 200, 100}), {laptop}, centredDefault(laptop)},
        {"empty", normal({100, 100, 0, 0}), {laptop}, centredDefault(laptop)},
        {"negative size", normal({100, 100, -1200, -800}), {laptop}, centredDefault(laptop)},
        {"absurdly large", normal({0, 0, 2000000, 1000000}), {laptop}, centredDefault(laptop)},
        {"primary is the first screen", std::nullopt, {monitor, laptop}, centredDefault(monitor)},
        {"default larger than the screen", std::nullopt, {small}, centredDefault(small)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeWindow(c.stored, c.screens), c.expected);
    }
}

TEST(WindowGeometry, NoScreensStillGivesAWindow)
{
    // With no screens at all, the default 1440×900 size is still returned, whatever was stored.
    EXPECT_EQ(placeWindow(normal({100, 100, 1200, 800}), {}).frame.size(), QSize(1440, 900));
}

TEST(WindowGeometry, StoredTextRoundTripsAndDamagedTextReadsAsNone)
{
    // A negative x checks that signs survive the round trip.
    const WindowGeometry geometry{{-1920, 40, 1600, 1000}, true, false};
    EXPECT_EQ(windowGeometryFromText(windowGeometryText(geometry)), geometry);
    // Damaged texts: empty, too few fields, too many, a non-number, a flag other than 0 or 1, a
    // word as a flag, and a number too large for an int.
    for (const char* damaged : {"", "1,2,3,4,0", "1,2,3,4,0,0,7", "a,2,3,4,0,0", "1,2,3,4,2,0", "1,2,3,4,0,yes",
                                "99999999999,2,3,4,0,0"}) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(windowGeometryFromText(QString::fromLatin1(damaged)), std::nullopt);
    }
}
