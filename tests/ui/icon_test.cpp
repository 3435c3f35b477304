/*
 * Checks the icon set at three levels: the SVG text iconSvg builds for each name, the shapes
 * iconShape returns (parts, fill, stroke width), and how MIcon draws them inside a QmlScene.
 * renderSvg and opaquePixels rasterise an SVG and count its non-transparent pixels; cropTo cuts
 * one item's area out of a window grab, so pixels can be compared per icon. The loops run over
 * IconName values 0 to iconCount - 1, which assumes the enum is numbered contiguously from 0.
 */
#include "ui/art/icon_shapes.h"
#include "ui/art/icons.h"
#include "qml_scene.h"

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QSvgRenderer>
#include <gtest/gtest.h>
#include <set>

namespace {
// Starts from a transparent square so only the icon's own pixels carry alpha; the renderer draws
// the whole document scaled to the image.
QImage renderSvg(const QString& svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg.toUtf8());
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Any alpha above 0 counts, antialiased edges included; a 48 by 48 image has 2304 pixels to count.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// The origin is rounded by toPoint while width and height are truncated, so an item at a
// fractional position is cropped from the nearest whole pixel.
QImage cropTo(const QImage& image, QQuickItem* item)
{
    const QPointF origin = item->mapToScene({0, 0});
    return image.copy(QRect(origin.toPoint(), QSize(int(item->width()), int(item->height()))));
}
}

TEST(Icons, EveryIconParsesAndDrawsSomething)
{
    for (int i = 0; i < iconCount; ++i) {
        const auto name = IconName(i);
        const QString& svg = iconSvg(name);
        EXPECT_TRUE(QSvgRenderer(svg.toUtf8()).isValid()) << iconNameText(name).toStdString();
        // More than 40 drawn pixels at 48 rules out a shape that parses but draws nothing or
        // almost nothing.
        EXPECT_GT(opaquePixels(renderSvg(svg, 48)), 40) << iconNameText(name).toStdString();
        // Name to text and back must give the same IconName for every icon.
        EXPECT_EQ(iconNamed(iconNameText(name)), name);
    }
    EXPECT_EQ(iconNamed("noSuchIcon"), std::nullopt);
}

TEST(Icons, DocumentsAreCachedPerNameAndOverlay)
{
    // iconSvg hands back a reference, so comparing addresses below checks that the same stored
    // string is returned for the same name and overlay.
    const QString& plain = iconSvg(IconName::seekBack);
    const QString& withText = iconSvg(IconName::seekBack, "10");
    EXPECT_NE(plain, withText);
    EXPECT_EQ(&plain, &iconSvg(IconName::seekBack)) << "served from the cache";
    EXPECT_EQ(&withText, &iconSvg(IconName::seekBack, "10"));
    EXPECT_TRUE(withText.contains(R"(<text x="12" y="14.6" text-anchor="middle" font-size="6.5" font-weight="800" fill="#fff" font-family="Manrope">10</text>)"));
    // Overlay text goes into the SVG as text content, so markup in it must come out escaped.
    EXPECT_FALSE(iconSvg(IconName::seekBack, "<b>").contains("<b>")) << "overlay text is escaped";
}

TEST(Icons, PathsAndStrokes)
{
    // With x 6, y 4.5, width 4, height 15 and radius 1.2, the path starts at x + r = 7.2, runs a
    // straight top of 4 - 2.4 = 1.6 and straight sides of 15 - 2.4 = 12.6, with a quarter arc at
    // each corner.
    EXPECT_EQ(roundedRectPath(6, 4.5, 4, 15, 1.2),
              "M7.2,4.5h1.6a1.2,1.2 0 0 1 1.2,1.2v12.6a1.2,1.2 0 0 1 -1.2,1.2h-1.6a1.2,1.2 0 0 1 -1.2,-1.2"
              "v-12.6a1.2,1.2 0 0 1 1.2,-1.2z");
    // A filled shape still carries stroke-width and cap attributes, with stroke set to none.
    EXPECT_EQ(iconSvg(IconName::play),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" overflow="visible">)"
              R"(<path d="M7 4.5v15l12-7.5z" fill="#fff" stroke="none" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></svg>)");
    struct Case {
        IconName name;
        double width;
    };
    for (const Case& c : {Case{IconName::seekForward, 1.8}, Case{IconName::check, 2.5}, Case{IconName::pauseLine, 2.4},
                          Case{IconName::history, 2}, Case{IconName::search, 2}})
        EXPECT_EQ(iconShape(c.name).strokeWidth, c.width) << iconNameText(c.name).toStdString();
    // The filled star is a single part that is both filled and stroked.
    const auto star = iconShape(IconName::starFilled).parts;
    ASSERT_EQ(star.size(), 1u);
    EXPECT_TRUE(star[0].filled && star[0].stroked);
}

TEST(Icons, OnlyThePlaybackShapesDotsAndFilledStarAreFilled)
{
    // the set is drawn in lines; these few are solid on purpose
    const std::set<IconName> solid = {IconName::play, IconName::pause, IconName::starFilled, IconName::more};
    for (int i = 0; i < iconCount; ++i) {
        const auto name = IconName(i);
        const bool filled = solid.count(name) > 0;
        for (const IconPart& part : iconShape(name).parts) {
            EXPECT_EQ(part.filled, filled) << iconNameText(name).toStdString();
            // Any icon outside the solid set must be stroked, since an unfilled, unstroked part
            // would draw nothing.
            if (!filled)
                EXPECT_TRUE(part.stroked) << iconNameText(name).toStdString();
        }
    }
}

TEST(Icons, PlayInTheAccentIsASolidTriangleWithoutOutline)
{
    // The icon is placed at 20,20 and drawn in the accent over the scene's background.
    QmlScene scene(R"(MIcon { objectName: "play"; x: 20; y: 20; name: "play"; size: 48; color: Theme.accent })");
    const QImage icon = cropTo(scene.grab(), scene.item("play"));
    const QColor accent(0xFF, 0x38, 0x5C), background(0x0B, 0x0D, 0x13);
    int solid = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            // every pixel lies between the background and the accent: no white or grey edge
            const double t = double(c.red() - background.red()) / (accent.red() - background.red());
            EXPECT_NEAR(c.green(), background.green() + t * (accent.green() - background.green()), 3) << x << "," << y;
            EXPECT_NEAR(c.blue(), background.blue() + t * (accent.blue() - background.blue()), 3) << x << "," << y;
            solid += c == accent;
        }
    }
    // the triangle (7,4.5)-(7,19.5)-(19,12) covers 90 of 576 grid units: 360 pixels at 48
    EXPECT_GT(solid, 300);
    EXPECT_LT(solid, 380);
    EXPECT_EQ(icon.pixelColor(24, 24), accent) << "filled at the centre";
    for (QPoint outside : {QPoint(6, 24), QPoint(40, 8), QPoint(40, 40), QPoint(24, 4)})
        EXPECT_EQ(icon.pixelColor(outside), background) << "nothing outside the triangle";
}

TEST(Icons, ChevronsMirrorInRightToLeftButPlaybackIconsDoNot)
{
    const QByteArray row = R"(
        Row {
            x: 20; y: 20
            MIcon { objectName: "chevronRight"; name: "chevronRight"; size: 40 }
            MIcon { objectName: "chevronLeft"; name: "chevronLeft"; size: 40 }
            MIcon { objectName: "next"; name: "next"; size: 40 }
        }
    )";
    // The same three icons drawn once left-to-right and once right-to-left.
    QmlScene ltr(row, false), rtl(row, true);
    const QImage ltrImage = ltr.grab(), rtlImage = rtl.grab();
    for (const char* name : {"chevronRight", "chevronLeft", "next"}) {
        const QImage a = cropTo(ltrImage, ltr.item(name)), b = cropTo(rtlImage, rtl.item(name));
        const bool mirrors = QByteArray(name).startsWith("chevron");
        // Only the chevrons report drawnMirrored, and only in right-to-left.
        EXPECT_EQ(rtl.item(name)->property("drawnMirrored").toBool(), mirrors) << name;
        EXPECT_FALSE(ltr.item(name)->property("drawnMirrored").toBool()) << name;
        if (mirrors)
            EXPECT_EQ(b, a.mirrored(true, false)) << name << " turns round";
        else
            EXPECT_EQ(b, a) << name << " keeps its direction";
        // Without this, a symmetric icon would pass both the mirrored and the unmirrored check.
        EXPECT_NE(a, a.mirrored(true, false)) << name << " is not symmetric, so the check means something";
    }
}
