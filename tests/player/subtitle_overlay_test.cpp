/*
 * Renders subtitle text with paintSubtitles onto a plain grey image and measures the result from
 * its pixels. The text is found as very light pixels and the box as pixels darker than the
 * background. The line count comes from the box height, and the text must reach from the first
 * line band to the last while staying clear of the side margins. A failing check saves the picture
 * and prints where it went.
 */
#include "player/subtitle_overlay.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QImage painted(const QSize& size, const QString& text)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The background grey is 0x40, so the box shows up as anything darker and the text as anything
    // with lightness above 200.
    image.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&image);
    paintSubtitles(&painter, QSizeF(size), text);
    return image;
}

// For a failure message: where the picture was saved.
std::string saved(const QImage& image, const char* name)
{
    const QString file = QStringLiteral("subtitles-%1.png").arg(QLatin1String(name));
    const QString path = QDir(QDir::tempPath()).filePath(file);
    return image.save(path) ? "painted: " + path.toStdString() : std::string("(picture not saved)");
}

bool isText(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).lightness() > 200;
}

// Whether any row in [top, bottom) holds text.
bool textBetween(const QImage& image, int top, int bottom)
{
    // Rows are clamped to the image, so callers may pass bands that reach past either edge.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isText(image, x, y))
                return true;
        }
    }
    return false;
}

// Text within `margin` of the left or right edge.
bool textNearTheSides(const QImage& image, int margin)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < margin; ++x) {
            // Each step checks one column from the left edge and its mirror from the right edge.
            if (isText(image, x, y) || isText(image, image.width() - 1 - x, y))
                return true;
        }
    }
    return false;
}

TEST(SubtitleOverlay, LongLinesWrapInsideTheView)
{
    const struct {
        const char* name;
        QSize view;
        QString text;
        int minimumLines, maximumLines;
    } cases[] = {
        {"short line on a wide view", {640, 360}, QStringLiteral("Hello from the subtitles"), 1, 1},
        {"long sentence on a narrow view", {240, 480},
         QStringLiteral("I never thought the river would rise this high before the spring"), 3, 8},
        {"two source lines, the second long", {240, 480},
         QStringLiteral("Wait.\nThe bridge is gone and the road to town is under water"), 3, 8},
        {"one word wider than the view", {160, 480}, QStringLiteral("Supercalifragilisticexpialidocious"), 2, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = painted(c.view, c.text);
        // The box grows upward by 32 × 1.4 per line above its 24 of bottom padding.
        const int boxTop = [&] {
            // The scan runs down the middle column, which the box spans, and the first row darker
            // than 0x30 is the box's top edge.
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(c.view.width() / 2, y).lightness() < 0x30)
                    return y;
            }
            return image.height();
        }();
        // For example, one line on a 360-high view puts the box top near 292, giving (360 − 292 −
        // 24) / 44.8 ≈ 0.98, which rounds to 1. The 0.05 tolerance allows about 2 px of error.
        const double lines = (image.height() - boxTop - 24) / 44.8;
        EXPECT_NEAR(lines, std::round(lines), 0.05) << saved(image, c.name);
        EXPECT_GE(std::lround(lines), c.minimumLines) << saved(image, c.name);
        EXPECT_LE(std::lround(lines), c.maximumLines) << saved(image, c.name);
        // Text fills the box from its first line to its last.
        EXPECT_TRUE(textBetween(image, boxTop, boxTop + 45)) << saved(image, c.name);
        EXPECT_TRUE(textBetween(image, image.height() - 24 - 45, image.height() - 24)) << saved(image, c.name);
        // The side padding stays clear: nothing runs into it or past the view's edges.
        EXPECT_FALSE(textNearTheSides(image, 16)) << saved(image, c.name);
    }
}

TEST(SubtitleOverlay, NothingIsDrawnWithoutText)
{
    const QImage image = painted({320, 240}, QStringLiteral("  \n "));
    // This point sits near the bottom of the view, where a box would be drawn, so it must still be
    // the untouched background.
    EXPECT_EQ(image.pixelColor(160, 230), QColor(0x40, 0x40, 0x40));
}

} // namespace
