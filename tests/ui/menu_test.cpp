/*
 * Exercises MoreActions with zero, one and three actions stacked in one column. Each action's
 * callback writes its key into the column's chosen property, which the test reads to see which
 * action ran. buttonOf reaches the control through the component's button property, so the test
 * depends on that property staying exposed.
 */
#include "qml_scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {
const QByteArray menus = R"(
    Column {
        x: 40; y: 40
        spacing: 20
        property string chosen
        objectName: "column"
        MoreActions { objectName: "none"; actions: [] }
        MoreActions {
            objectName: "one"
            actions: [{ key: "refresh", label: "Refresh", icon: "refresh", action: () => parent.chosen = "refresh" }]
        }
        MoreActions {
            objectName: "many"
            actions: [
                { key: "edit", label: "Edit", icon: "pencil", action: () => parent.chosen = "edit" },
                { key: "off", label: "Unavailable", enabled: false, action: () => parent.chosen = "off" },
                { key: "remove", label: "Remove", icon: "trash", kind: "destructive", action: () => parent.chosen = "remove" }
            ]
        }
    }
)";

QQuickItem* buttonOf(QQuickItem* more)
{
    // value<QQuickItem*>() gives null when the property is missing or holds no item.
    return more->property("button").value<QQuickItem*>();
}
}

TEST(MoreActions, ShowsNothingOneButtonOrAMenuThatHandsFocusBack)
{
    QmlScene scene(menus);
    auto* column = scene.item("column");
    // An empty actions list hides the component entirely.
    EXPECT_FALSE(scene.item("none")->isVisible());

    auto* one = buttonOf(scene.item("one"));
    EXPECT_EQ(one->property("text").toString(), "Refresh");
    // With a single action the button runs it straight away, with no menu in between.
    scene.click(one);
    EXPECT_EQ(column->property("chosen").toString(), "refresh");

    auto* opener = buttonOf(scene.item("many"));
    // With several actions the button only opens the menu and carries the general label.
    EXPECT_EQ(opener->property("text").toString(), "More") << "labelled with the moreActions text";
    opener->forceActiveFocus();
    scene.key(Qt::Key_Return);
    QQuickItem* row = scene.window()->activeFocusItem();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->property("label").toString(), "Edit") << "the first row takes focus";

    // Down from Edit passes over the disabled Unavailable row and lands on Remove.
    scene.key(Qt::Key_Down);
    EXPECT_EQ(scene.window()->activeFocusItem()->property("label").toString(), "Remove") << "disabled rows are skipped";
    scene.key(Qt::Key_Return);
    EXPECT_EQ(column->property("chosen").toString(), "remove");
    // After the menu closes, focus goes back to the button that opened it.
    EXPECT_TRUE(opener->hasActiveFocus()) << "focus returns to the button";
}
