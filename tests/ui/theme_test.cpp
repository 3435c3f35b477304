/*
 * Tests the QML Theme singleton's size functions and width classes, the TextScaling factor that
 * feeds them, and the ArtRules seed colours and source kinds that MediaArt draws on. The helper
 * `call` runs a QML function by name through the meta-object system with one or two QVariant
 * arguments. Each scene is built from inline QML by QmlScene, and its items are found by
 * objectName. Both tests that change the text scale set it back to 1 before they end, so later
 * checks see the unscaled sizes.
 */
#include "ui/art/art_rules.h"
#include "ui/kit/text_scaling.h"
#include "qml_scene.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {
QVariant call(QObject* object, const char* method, QVariant a, QVariant b = {})
{
    QVariant result;
    if (b.isValid())
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a), Q_ARG(QVariant, b));
    else
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
    return result;
}
}

TEST(Theme, SizesFollowTheWindow)
{
    QmlScene scene(R"(Item { objectName: "probe"; property var theme: Theme })");
    // Theme is reached through a QML property because the test can only see it from QML.
    // value<QObject*> yields null when the property holds no object, and the ASSERT below catches
    // that.
    auto* theme = scene.item("probe")->property("theme").value<QObject*>();
    ASSERT_NE(theme, nullptr);
    struct Case {
        const char* function;
        double width, expected;
    };
    // These are exact expected results. pagePadding at 900 expects 21.6, so that function returns
    // an unrounded double. EXPECT_DOUBLE_EQ tolerates only a few ULPs of error.
    const Case cases[] = {
        {"headlineSize", 1920, 40}, {"headlineSize", 900, 26},  {"headlineSize", 1440, 30},
        {"heroSize", 600, 30},      {"heroSize", 2400, 54},     {"displaySize", 1300, 50},
        {"gutter", 300, 16},        {"gutter", 1000, 40},       {"gutter", 2000, 64},
        {"pagePadding", 300, 12},   {"pagePadding", 900, 21.6}, {"pagePadding", 2000, 32},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(call(theme, c.function, c.width).toDouble(), c.expected) << c.function << " " << c.width;

    struct WidthCase {
        double width, scale;
        const char* widthClass;
    };
    // The pairs 719/720, 899/900 and 1199/1200 show that each class's lower edge is inclusive. At
    // scale 1.25 the width is divided first: 1000 counts as 800 (medium) and 1440 as 1152 (wide).
    const WidthCase widths[] = {{719, 1, "compact"},    {720, 1, "medium"},   {899, 1, "medium"},
                                {900, 1, "wide"},       {1199, 1, "wide"},    {1200, 1, "expanded"},
                                {1280, 1, "widest"},    {1000, 1.25, "medium"}, {1440, 1.25, "wide"}};
    for (const WidthCase& w : widths) {
        // textScale is set for each case, so a case at 1.25 never leaks into the next one at 1.
        theme->setProperty("textScale", w.scale);
        EXPECT_EQ(call(theme, "widthClassOf", w.width).toString(), w.widthClass) << w.width << " at " << w.scale;
    }
    // Puts the default scale back so later checks start unscaled.
    theme->setProperty("textScale", 1.0);
}

TEST(Theme, TypeAndWidthClassesFollowTheDesktopsTextScaling)
{
    struct Reading {
        double reading, factor;
    };
    // Readings from 0.5 to 3 pass through unchanged. Readings outside that range (0.4, 3.5, 0,
    // NaN) fall back to 1 rather than being clamped: 3.5 gives 1, not 3.
    const Reading readings[] = {{1.25, 1.25}, {2, 2}, {0.5, 0.5}, {3, 3}, {0.4, 1}, {3.5, 1}, {0, 1},
                                {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const Reading& r : readings)
        EXPECT_DOUBLE_EQ(TextScaling::factorOf(r.reading), r.factor) << r.reading;

    QmlScene scene(R"(Column {
        MText { objectName: "body"; text: "Body" }
        MButton { objectName: "button"; text: "Retry" }
        Item { objectName: "probe"; property var theme: Theme }
    })");
    auto* theme = scene.item("probe")->property("theme").value<QObject*>();
    ASSERT_NE(theme, nullptr);
    auto* body = scene.item("body");
    auto* button = scene.item("button");
    // Measured before the reading changes, as the baseline for the growth check below.
    const double buttonWidth = button->implicitWidth();

    TextScaling::instance()->setReading(1.25);
    scene.settle(20);
    EXPECT_DOUBLE_EQ(theme->property("textScale").toDouble(), 1.25);
    // 20 is 16 × 1.25; at a reading of 1 the body font is 16, as checked below.
    EXPECT_EQ(theme->property("bodySize").toInt(), 20);
    EXPECT_EQ(body->property("font").value<QFont>().pixelSize(), 20);
    EXPECT_GT(button->implicitWidth(), buttonWidth) << "button labels grow with the text";
    EXPECT_EQ(call(theme, "widthClassOf", 1000).toString(), "medium") << "1000 wide counts as 800";

    // Restores the neutral reading, which also undoes the width-class shift: 1000 is classified as
    // wide again.
    TextScaling::instance()->setReading(1);
    scene.settle(20);
    EXPECT_EQ(body->property("font").value<QFont>().pixelSize(), 16);
    EXPECT_EQ(call(theme, "widthClassOf", 1000).toString(), "wide");
}

TEST(Art, PlaceholderColoursBySeed)
{
    // Seeds form a cycle of seven. 7 and -7 give the same pair as 0, and -1 gives the same as 6,
    // so negative seeds wrap to a non-negative index instead of following C++'s signed remainder.
    const auto first = ArtRules::placeholderColors(0), last = ArtRules::placeholderColors(6);
    EXPECT_EQ(first.first, QColor(0x3A, 0x4F, 0x7A));
    EXPECT_EQ(first.second, QColor(0x15, 0x1B, 0x2E));
    EXPECT_EQ(ArtRules::placeholderColors(7), first);
    EXPECT_EQ(ArtRules::placeholderColors(-7), first);
    EXPECT_EQ(ArtRules::placeholderColors(-1), last);
    EXPECT_EQ(last.first, QColor(0x5E, 0x5E, 0x66));
    // Only the file and https schemes are recognised; ftp and the empty string both give
    // Source::none.
    EXPECT_EQ(ArtRules::sourceOf("file:///tmp/a.png"), ArtRules::Source::file);
    EXPECT_EQ(ArtRules::sourceOf("https://x/a.png"), ArtRules::Source::network);
    EXPECT_EQ(ArtRules::sourceOf("ftp://x/a.png"), ArtRules::Source::none);
    EXPECT_EQ(ArtRules::sourceOf(""), ArtRules::Source::none);
}

TEST(Art, ImagesOverThePlaceholderOnlyWhenTheyLoad)
{
    QTemporaryDir dir;
    // A 40×60 red picture shown in a 100×150 item, so the item's centre (50, 75) is red only if
    // the image is drawn.
    QImage red(40, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath("poster.png")));
    // The file has a .png name but text content, so decoding fails even though the file exists.
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    const QString url = QUrl::fromLocalFile(dir.filePath("poster.png")).toString();
    const QString brokenUrl = QUrl::fromLocalFile(dir.filePath("broken.png")).toString();

    QmlScene scene(QStringLiteral(R"(
        Row {
            MediaArt { objectName: "file"; width: 100; height: 150; seed: 0; source: "%1" }
            MediaArt { objectName: "ftp"; width: 100; height: 150; seed: 0; source: "ftp://example.net/a.png" }
            MediaArt { objectName: "broken"; width: 100; height: 150; seed: 0; source: "%2" }
        }
    )").arg(url, brokenUrl).toUtf8());
    // One grab serves every check below, so all three items are compared in the same frame.
    const QImage shot = scene.grab();
    EXPECT_TRUE(scene.item("file")->property("imageShown").toBool());
    EXPECT_EQ(shot.pixelColor(50, 75), QColor(Qt::red));
    for (const char* name : {"ftp", "broken"}) {
        auto* art = scene.item(name);
        EXPECT_FALSE(art->property("imageShown").toBool()) << name;
        // The items sit side by side in the Row, so each item's own centre is mapped into window
        // coordinates before its pixel is read.
        const QPointF centre = art->mapToScene({50, 75});
        EXPECT_NE(shot.pixelColor(centre.toPoint()), QColor(Qt::red)) << name;
        // Besides not being red, the centre must also differ from this colour, so an item whose
        // image failed still paints something of its own there.
        EXPECT_NE(shot.pixelColor(centre.toPoint()), QColor(0x0B, 0x0D, 0x13)) << name << " shows the placeholder";
    }
}
