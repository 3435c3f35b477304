/*
 * Drives buttons, a checkbox row and scrolling pages inside a QmlScene with synthetic keys,
 * clicks, wheel and touch events, then reads focus, QML properties and grabbed pixels. Focus moves
 * by Tab and by arrows to the nearest enabled control as drawn, mirrored in right-to-left layouts.
 * Whether the focus ring shows follows the InputMode singleton: a key or game-pad button turns
 * keyboard navigation on and a pointer press turns it off. So a test sets focus directly first and
 * then sends the input whose effect it measures.
 */
#include "ui/kit/input_mode.h"
#include "qml_scene.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {
// Three buttons in a row (the middle one disabled) above a fourth.
const QByteArray buttons = R"(
    Column {
        x: 40; y: 40
        spacing: 20
        Row {
            spacing: 16
            MButton { objectName: "first"; text: "First"; kind: "primary" }
            MButton { objectName: "off"; text: "Off"; enabled: false }
            MButton { objectName: "third"; text: "Third" }
        }
        MButton { objectName: "below"; text: "Below" }
    }
)";

// Null-safe, so a failed lookup reads as unfocused instead of crashing.
bool hasFocus(QQuickItem* item)
{
    return item && item->hasActiveFocus();
}

bool focusShown(QQuickItem* item)
{
    return item->property("focusShown").toBool();
}

// The colour just inside the button's start edge, halfway down.
QColor fillOf(QmlScene& scene, QQuickItem* item)
{
    // x = 3 in the button's own coordinates is mapped to window coordinates so it can index the
    // grabbed image.
    const QPointF p = item->mapToScene(QPointF(3, item->height() / 2));
    // Grabs the whole window on each call, so the colour reflects the scene as last rendered.
    return scene.grab().pixelColor(p.toPoint());
}
}

TEST(Controls, TabAndArrowsMoveFocusAndSkipDisabledControls)
{
    QmlScene scene(buttons);
    auto *first = scene.item("first"), *third = scene.item("third"), *below = scene.item("below");
    first->forceActiveFocus();

    scene.key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(third)) << "Tab skips the disabled button";
    scene.key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(below));
    // Backtab walks the same chain in reverse, again passing over the disabled button.
    scene.key(Qt::Key_Backtab);
    EXPECT_TRUE(hasFocus(third));

    scene.key(Qt::Key_Left);
    EXPECT_TRUE(hasFocus(first)) << "Left skips the disabled button";
    scene.key(Qt::Key_Right);
    EXPECT_TRUE(hasFocus(third));
    // Down from third reaches below, the only control in the lower row.
    scene.key(Qt::Key_Down);
    EXPECT_TRUE(hasFocus(below));
    scene.key(Qt::Key_Up);
    EXPECT_TRUE(hasFocus(first)) << "Up goes to the nearest control above";
    scene.key(Qt::Key_Left);
    EXPECT_TRUE(hasFocus(first)) << "nothing further left: focus stays";
}

TEST(Controls, FocusRingShowsAfterAKeyAndHidesAfterAPointerPress)
{
    QmlScene scene(buttons);
    auto* first = scene.item("first");
    auto* third = scene.item("third");
    first->forceActiveFocus();
    // Sampled before any key is sent, giving the unfocused fill that is compared again after the
    // pointer press.
    const QColor resting = fillOf(scene, third);
    EXPECT_FALSE(focusShown(first)) << "focus alone does not show the ring";
    EXPECT_FALSE(InputMode::instance()->keyboardNavigation());

    scene.key(Qt::Key_Right);
    ASSERT_TRUE(hasFocus(third));
    EXPECT_TRUE(InputMode::instance()->keyboardNavigation());
    EXPECT_FALSE(InputMode::instance()->gamepadNavigation());
    EXPECT_TRUE(focusShown(third));
    EXPECT_EQ(fillOf(scene, third), QColor(Qt::white)) << "the focused button turns white";

    // A pointer press turns keyboard navigation off, which hides the ring and brings back the
    // resting fill.
    scene.clickAt(QPoint(600, 500));
    EXPECT_FALSE(InputMode::instance()->keyboardNavigation());
    EXPECT_FALSE(focusShown(third));
    EXPECT_EQ(fillOf(scene, third), resting);

    // a click on the button itself focuses it without the ring
    scene.click(first);
    EXPECT_TRUE(hasFocus(first));
    EXPECT_FALSE(focusShown(first));
}

TEST(Controls, GamepadButtonsSetGamepadNavigationAndActivate)
{
    QmlScene scene(buttons);
    auto* first = scene.item("first");
    QSignalSpy activated(first, SIGNAL(activated()));
    first->forceActiveFocus();

    // Key_unknown with gamepadButtonA as the native scan code; the press must both activate the
    // focused control and set both navigation flags.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, InputMode::gamepadButtonA, 0, 0);
    QCoreApplication::sendEvent(scene.window(), &press);
    EXPECT_TRUE(InputMode::instance()->keyboardNavigation());
    EXPECT_TRUE(InputMode::instance()->gamepadNavigation());
    EXPECT_EQ(activated.count(), 1);

    scene.key(Qt::Key_Right);
    EXPECT_FALSE(InputMode::instance()->gamepadNavigation()) << "a keyboard key ends game-pad navigation";
    EXPECT_TRUE(InputMode::instance()->keyboardNavigation());
}

TEST(Controls, ActivationKeysAndClicksActivateOnlyEnabledControls)
{
    QmlScene scene(buttons);
    auto *first = scene.item("first"), *off = scene.item("off");
    QSignalSpy firstActivated(first, SIGNAL(activated()));
    QSignalSpy offActivated(off, SIGNAL(activated()));

    first->forceActiveFocus();
    // Return, Enter and Space each activate once; with the click below that makes four.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        scene.key(key);
    scene.click(first);
    EXPECT_EQ(firstActivated.count(), 4);

    // Every route to activation is tried on the disabled button: a click, focus plus Return, and
    // calling activate directly, which must also emit nothing.
    scene.click(off);
    off->forceActiveFocus();
    scene.key(Qt::Key_Return);
    QMetaObject::invokeMethod(off, "activate");
    EXPECT_EQ(offActivated.count(), 0);
    EXPECT_FALSE(off->hasActiveFocus()) << "a disabled control takes no focus";
    // 0.45 is the dimmed opacity a disabled control must show.
    EXPECT_DOUBLE_EQ(off->opacity(), 0.45);
}

TEST(Controls, CheckboxRowToggles)
{
    QmlScene scene(R"(CheckboxRow { objectName: "box"; width: 300; text: "Allow HTTP" })");
    auto* box = scene.item("box");
    box->forceActiveFocus();
    // Space turns the box on, and the click after it turns it back off.
    scene.key(Qt::Key_Space);
    EXPECT_TRUE(box->property("checked").toBool());
    scene.click(box);
    EXPECT_FALSE(box->property("checked").toBool());
}

TEST(Controls, RightToLeftLayoutMirrorsRows)
{
    for (bool rtl : {false, true}) {
        // The second argument lays the scene out right to left.
        QmlScene scene(buttons, rtl);
        const qreal first = scene.item("first")->mapToScene({0, 0}).x();
        const qreal third = scene.item("third")->mapToScene({0, 0}).x();
        if (rtl)
            EXPECT_GT(first, third) << "the first button sits at the right";
        else
            EXPECT_LT(first, third);
        // arrows follow what is on screen: Left reaches the control drawn to the left
        scene.item("first")->forceActiveFocus();
        // In right-to-left layout third is drawn to the left of first, so Left is the arrow that
        // reaches it.
        scene.key(rtl ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_TRUE(hasFocus(scene.item("third"))) << rtl;
    }
}

TEST(Controls, PageScrollBringsTheFocusedControlIntoView)
{
    // A 1500-px spacer pushes the bottom button below the window, so reaching it needs a scroll.
    QmlScene scene(R"(
        PageScroll {
            objectName: "page"
            anchors.fill: parent
            MButton { objectName: "top"; text: "Top" }
            Item { width: 10; height: 1500 }
            MButton { objectName: "bottom"; text: "Bottom" }
        }
    )");
    auto* page = scene.item("page");
    scene.item("top")->forceActiveFocus();
    scene.key(Qt::Key_Down);
    EXPECT_TRUE(scene.item("bottom")->hasActiveFocus()) << "arrows reach controls scrolled out of view";
    const qreal bottomY = scene.item("bottom")->mapToScene({0, 0}).y();
    EXPECT_GT(page->property("contentY").toDouble(), 0);
    EXPECT_GE(bottomY, 0);
    // Both edges of the bottom button must lie within the window's height.
    EXPECT_LE(bottomY + scene.item("bottom")->height(), scene.window()->height());
    scene.key(Qt::Key_Up);
    // Up returns focus to the top button and the page to its start.
    EXPECT_DOUBLE_EQ(page->property("contentY").toDouble(), 0);
}

TEST(Controls, PagesScrollByWheelAndTouchButNotByMouseDrags)
{
    QmlScene scene(R"(
        PageScroll {
            objectName: "page"
            anchors.fill: parent
            Item { width: 10; height: 3000 }
        }
    )");
    auto* page = scene.item("page");
    auto contentY = [&] { return page->property("contentY").toDouble(); };

    // A left-button drag of 400 px upward in 40-px steps, 10 ms apart.
    QTest::mousePress(scene.window(), Qt::LeftButton, {}, QPoint(400, 500));
    for (int y = 480; y >= 100; y -= 40)
        QTest::mouseMove(scene.window(), QPoint(400, y), 10);
    QTest::mouseRelease(scene.window(), Qt::LeftButton, {}, QPoint(400, 100));
    scene.settle();
    EXPECT_DOUBLE_EQ(contentY(), 0) << "a mouse drag does not scroll";

    // An angle delta of -240, two notches of 120, asks to scroll down; the 400 ms settle lets any
    // scroll animation finish before reading contentY.
    QWheelEvent wheel(QPointF(400, 300), QPointF(400, 300), {}, QPoint(0, -240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scene.window(), &wheel);
    scene.settle(400);
    EXPECT_GT(contentY(), 0) << "the wheel scrolls";

    const double before = contentY();
    // A touch drag over the same path must move contentY more than 100 beyond where the wheel left
    // it.
    auto* touch = QTest::createTouchDevice();
    QTest::touchEvent(scene.window(), touch).press(0, QPoint(400, 500));
    for (int y = 480; y >= 100; y -= 40) {
        QTest::touchEvent(scene.window(), touch).move(0, QPoint(400, y));
        scene.settle(10);
    }
    QTest::touchEvent(scene.window(), touch).release(0, QPoint(400, 100));
    scene.settle(400);
    EXPECT_GT(contentY(), before + 100) << "a touch drag scrolls";
}
