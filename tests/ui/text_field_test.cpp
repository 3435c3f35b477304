/*
 * Drives the kit's text field with key events inside a small form. Focus lands on the field's
 * frame without editing. Typing a character or pressing Return starts editing. Arrows toward the
 * line end reach the field's buttons, and the opposite arrow returns to the frame. Return or
 * Escape ends editing and leaves focus on the frame, and the "next" action moves straight into the
 * next field. Every test builds a fresh scene, so no state carries over between tests.
 */
#include "ui/kit/input_mode.h"
#include "qml_scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// name uses action next and server uses action done; server starts with text so its clear button
// has something to clear.
const QByteArray form = R"(
    Column {
        x: 40; y: 40
        width: 400
        spacing: 16
        MTextField { objectName: "name"; label: "Name"; action: "next" }
        MTextField { objectName: "server"; label: "Server"; action: "done"; text: "http://a" }
        MButton { objectName: "connect"; text: "Connect" }
    }
)";

// Properties are read by name, so a missing property reads as false or as an empty string rather
// than failing to compile.
bool editing(QQuickItem* field)
{
    return field->property("editing").toBool();
}

QString textOf(QQuickItem* field)
{
    return field->property("text").toString();
}

// The window's active focus item is the deepest focused item, so it can be an inner field button
// rather than the field itself.
QQuickItem* focusedItem(QmlScene& scene)
{
    return scene.window()->activeFocusItem();
}
}

TEST(TextField, TypingOnTheFrameStartsEditingAndDownLeaves)
{
    QmlScene scene(form);
    auto* name = scene.item("name");
    name->forceActiveFocus();
    EXPECT_FALSE(editing(name)) << "focus lands on the frame";

    // Key code 0 with text sends a bare character, as typed input with no navigation meaning.
    scene.key(0, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(editing(name));
    // Only the ending is checked, because the first character both starts editing and is inserted.
    EXPECT_TRUE(textOf(name).endsWith('a'));
    scene.key(0, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(textOf(name), "ab");

    scene.key(Qt::Key_Down);
    EXPECT_FALSE(editing(name));
    EXPECT_EQ(focusedItem(scene), scene.item("server")) << "Down leaves for the control below";
    EXPECT_FALSE(editing(scene.item("server")));
}

TEST(TextField, EnterStartsEditingAndNextMovesIntoTheFollowingField)
{
    QmlScene scene(form);
    auto *name = scene.item("name"), *server = scene.item("server");
    QSignalSpy submitted(server, SIGNAL(submitted()));
    name->forceActiveFocus();
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(editing(name));

    // The second Return is the name field's "next" action and must not submit the server field,
    // hence the zero count.
    scene.key(Qt::Key_Return);
    EXPECT_FALSE(editing(name));
    EXPECT_TRUE(editing(server)) << "action next goes straight into editing the next field";
    EXPECT_EQ(submitted.count(), 0);

    scene.key(Qt::Key_Return);
    EXPECT_FALSE(editing(server)) << "action done stops editing";
    EXPECT_TRUE(server->hasActiveFocus()) << "focus returns to the frame";
    EXPECT_EQ(submitted.count(), 1);
}

TEST(TextField, ArrowTowardTheLineEndReachesTheClearButton)
{
    // The same checks run mirrored: in right to left the line end is toward Left.
    for (bool rtl : {false, true}) {
        QmlScene scene(form, rtl);
        auto* server = scene.item("server");
        server->forceActiveFocus();
        scene.key(rtl ? Qt::Key_Left : Qt::Key_Right);
        QQuickItem* focused = focusedItem(scene);
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->property("icon").toString(), "close") << rtl;
        EXPECT_TRUE(server->property("fieldButtonFocused").toBool());

        // the clear button empties the field and keeps editing
        scene.key(Qt::Key_Return);
        EXPECT_EQ(textOf(server), "");
        EXPECT_TRUE(editing(server));

        scene.key(Qt::Key_Escape);
        EXPECT_FALSE(editing(server)) << "back while editing only stops editing";
        EXPECT_TRUE(server->hasActiveFocus());
    }
}

TEST(TextField, OppositeArrowReturnsFromTheButtonsToTheFrame)
{
    // A hidden field with text shows a reveal button before the clear button.
    QmlScene scene(R"(MTextField { objectName: "secret"; x: 20; y: 20; width: 400; label: "Password"; hidden: true; text: "abc" })");
    auto* secret = scene.item("secret");
    secret->forceActiveFocus();
    scene.key(Qt::Key_Right);
    EXPECT_EQ(focusedItem(scene)->property("icon").toString(), "eye") << "reveal comes first";
    scene.key(Qt::Key_Right);
    EXPECT_EQ(focusedItem(scene)->property("icon").toString(), "close");
    // Two Left presses step back through reveal to the frame, which is focused but not editing.
    scene.key(Qt::Key_Left);
    scene.key(Qt::Key_Left);
    EXPECT_EQ(focusedItem(scene), secret);
    EXPECT_FALSE(editing(secret));
}
