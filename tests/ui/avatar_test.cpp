/*
 * Checks the avatar art: every face and colour pair must give an SVG that QSvgRenderer accepts
 * with a 100×100 view box, paints the colour's background and adds colours of the face. Other
 * tests pin the exact start of the markup and show that avatarSvg hands back one cached string per
 * pair, with out-of-range indices clamped. Further tests map numeric codes to a face and colour
 * through Avatars and read names from the message table of whichever language applyLanguage last
 * set.
 */
#include "ui/art/avatar_catalog.h"
#include "ui/art/avatars.h"
#include "text/message_table.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {
// Restores English when a test switched the language.
struct LanguageGuard {
    // Runs on every way out of the test, a failed ASSERT included, so tests that follow see
    // English names again.
    ~LanguageGuard() { applyLanguage("en"); }
};
}

TEST(Avatars, EveryPairParsesAndDrawsAFace)
{
    for (int face = 0; face < avatarFaceCount; ++face) {
        for (int color = 0; color < avatarColorCount; ++color) {
            const QString& svg = avatarSvg(face, color);
            QSvgRenderer renderer(svg.toUtf8());
            ASSERT_TRUE(renderer.isValid()) << face << "/" << color;
            EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 100, 100));
            QImage image(100, 100, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            // the background fills the canvas and the face adds colours of its own
            const QColor background(avatarBackground(color));
            // Pixel (1,1) is at the canvas corner; matching the background colour exactly shows
            // the background rect reaches the edge.
            EXPECT_EQ(image.pixelColor(1, 1), background) << face << "/" << color;
            QSet<QRgb> colours;
            // Samples every second pixel in both directions, 2,500 pixels in all; more than four
            // distinct values means the face drew colours beyond the background.
            for (int y = 0; y < 100; y += 2)
                for (int x = 0; x < 100; x += 2)
                    colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 4) << face << "/" << color;
        }
    }
}

TEST(Avatars, DocumentStartsWithTheBackgroundThenTheFace)
{
    const QString svg = avatarSvg(0, 0);
    EXPECT_TRUE(svg.startsWith(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect width="100" height="100" fill="#5555CC"/>)"
                               R"(<path d="M50 27 L50 16" fill="none" stroke="#C9CDD8" stroke-opacity="1" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>)"
                               R"(<circle cx="50" cy="13" r="5.5" fill="#FF385C" fill-opacity="1"/>)"
                               R"(<rect x="11" y="44" width="9" height="18" rx="3.5" ry="3.5" fill="#C9CDD8"/>)"));
    EXPECT_TRUE(svg.endsWith("</svg>"));
    EXPECT_TRUE(avatarSvg(10, 0).contains(R"svg(transform="rotate(-10 37 25)")svg")) << "rotated ellipses";
}

TEST(Avatars, PairsAreCachedAndClamped)
{
    // Equal addresses show that repeated calls return a reference to one stored string rather than
    // a newly built one.
    EXPECT_EQ(&avatarSvg(3, 5), &avatarSvg(3, 5));
    // Face 20 lies past the end and resolves to the same entry as face 15; below, a colour of -1
    // resolves to colour 0.
    EXPECT_EQ(&avatarSvg(20, 0), &avatarSvg(15, 0));
    EXPECT_EQ(&avatarSvg(0, -1), &avatarSvg(0, 0));
    EXPECT_NE(avatarSvg(0, 0), avatarSvg(0, 1));
}

TEST(Avatars, CodesGiveFaceAndColour)
{
    struct Case {
        int code, face, color;
    };
    // Codes 100 to 227 follow face = (code - 100) / 8 and colour = (code - 100) % 8: 140 gives 40,
    // so face 5, colour 0; 227 gives 127, so face 15, colour 7. Codes 1 to 4 map to fixed pairs,
    // and 0, 5, 99, 228, 300 and -1 all give face 0, colour 0.
    const Case cases[] = {{0, 0, 0},   {1, 6, 1},  {2, 7, 2},  {3, 8, 3},   {4, 4, 4},   {100, 0, 0},
                          {101, 0, 1}, {227, 15, 7}, {140, 5, 0}, {5, 0, 0},  {99, 0, 0},  {228, 0, 0},
                          {300, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Avatars::faceOf(c.code), c.face) << c.code;
        EXPECT_EQ(Avatars::colorOf(c.code), c.color) << c.code;
    }
}

TEST(Avatars, NamesComeFromTheCurrentLanguage)
{
    LanguageGuard guard;
    applyLanguage("en");
    EXPECT_EQ(Avatars::faceName(0), "Robot avatar");
    EXPECT_EQ(Avatars::faceName(15), "Puppy avatar");
    EXPECT_EQ(Avatars::colorName(7), "Ocean");
    EXPECT_EQ(Avatars::faceName(99), "Puppy avatar") << "clamped";

    applyLanguage("ar");
    // Compared with the table entries rather than literals, so these checks hold whatever text the
    // Arabic table currently has.
    EXPECT_EQ(Avatars::faceName(15), S().avatarFaceNames[15].str());
    EXPECT_EQ(Avatars::colorName(7), S().avatarColorNames[7].str());
    if (currentLanguage() == "ar") {
        // once the Arabic table is written, its names replace the English ones
        EXPECT_NE(Avatars::faceName(15), "Puppy avatar");
        EXPECT_NE(Avatars::colorName(7), "Ocean");
    }
}
