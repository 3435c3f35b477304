// The ways a viewer asks an interactive surface for its context menu: a secondary click, a long
// press, Shift+F10 and the context-menu key. A surface without a menu ignores them and a long
// press on it still activates it, like any slow click.

#include "qml_scene.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two surfaces of the same size, stacked 20 px apart; each counts activations and menu requests,
// and only the one with hasContextMenu records the point the menu was asked for.
const QByteArray surfaces = R"(
    Column {
        x: 40; y: 40
        spacing: 20
        Surface {
            objectName: "withMenu"
            width: 200; height: 60
            label: "With menu"
            hasContextMenu: true
            property int activations: 0
            property int menus: 0
            property point at
            onActivated: activations++
            onContextMenuRequested: (x, y) => { menus++; at = Qt.point(x, y) }
        }
        Surface {
            objectName: "withoutMenu"
            width: 200; height: 60
            label: "Without menu"
            property int activations: 0
            property int menus: 0
            onActivated: activations++
            onContextMenuRequested: menus++
        }
    }
)";

// plainF10 is the negative case: F10 without Shift must open nothing on either surface.
enum class Trigger { click, secondaryClick, longPress, shiftF10, menuKey, plainF10 };

// A point inside the surface, off its centre, in window coordinates.
QPoint pointIn(QQuickItem* item)
{
    // The fixed offset (30,20) in the item's own coordinates is what the pointer-driven cases
    // expect back as the menu position.
    return item->mapToScene(QPointF(30, 20)).toPoint();
}

void trigger(QmlScene& scene, QQuickItem* surface, Trigger how)
{
    QQuickWindow* window = scene.window();
    switch (how) {
    case Trigger::click:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, pointIn(surface));
        break;
    case Trigger::secondaryClick:
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, pointIn(surface));
        break;
    case Trigger::longPress:
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pointIn(surface));
        // Holding for the platform's press-and-hold interval plus a 200 ms margin makes the press
        // count as long before the release.
        QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 200);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, pointIn(surface));
        break;
    case Trigger::shiftF10:
        // Keys go to the item with active focus, so each key trigger focuses the surface before
        // sending the key.
        surface->forceActiveFocus();
        scene.key(Qt::Key_F10, Qt::ShiftModifier);
        break;
    case Trigger::menuKey:
        surface->forceActiveFocus();
        scene.key(Qt::Key_Menu);
        break;
    case Trigger::plainF10:
        surface->forceActiveFocus();
        scene.key(Qt::Key_F10);
        break;
    }
    // Flushes queued events so the QML handlers have run before the counters are read.
    QCoreApplication::processEvents();
}

} // namespace

TEST(ContextMenu, EachTriggerOpensTheMenuOnlyWhereThereIsOne)
{
    const struct {
        const char* name;
        Trigger how;
        // with a menu: menus opened, activations; without: activations
        int menus;
        int activations;
        int activationsWithoutMenu;
        bool atPointer;  // else the centre
    } cases[] = {
        {"click", Trigger::click, 0, 1, 1, false},
        {"secondary click", Trigger::secondaryClick, 1, 0, 0, true},
        {"long press", Trigger::longPress, 1, 0, 1, true},
        {"Shift+F10", Trigger::shiftF10, 1, 0, 0, false},
        {"menu key", Trigger::menuKey, 1, 0, 0, false},
        {"F10 alone", Trigger::plainF10, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so every counter starts at zero.
        QmlScene scene(surfaces);
        QQuickItem* withMenu = scene.item("withMenu");
        QQuickItem* withoutMenu = scene.item("withoutMenu");

        trigger(scene, withMenu, c.how);
        EXPECT_EQ(withMenu->property("menus").toInt(), c.menus) << c.name;
        EXPECT_EQ(withMenu->property("activations").toInt(), c.activations) << c.name;
        // Position is checked only when a menu opened; pointer triggers report the press point,
        // key triggers the centre, (100,30) for a 200×60 surface.
        if (c.menus > 0) {
            const QPointF expected = c.atPointer ? QPointF(30, 20) : QPointF(100, 30);
            EXPECT_EQ(withMenu->property("at").toPointF(), expected) << c.name;
        }

        // Here menus must stay at zero for every trigger, and activationsWithoutMenu is 1 only for
        // the click and the long press.
        trigger(scene, withoutMenu, c.how);
        EXPECT_EQ(withoutMenu->property("menus").toInt(), 0) << c.name;
        EXPECT_EQ(withoutMenu->property("activations").toInt(), c.activationsWithoutMenu) << c.name;
    }
}
