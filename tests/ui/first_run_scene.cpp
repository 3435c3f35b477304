/*
 * Hosts one QML screen in a real window over a given model, built from QML source generated here
 * that puts a Loader inside a mirroring Item and hands the model to the loaded screen as an
 * initial property. After construction, tests query the visible item tree, read the active focus
 * item, send keys through QTest and then pump the event loop for a fixed time so bindings and
 * animations catch up. The constructor turns keyboard and gamepad navigation off, so a test that
 * wants keyboard navigation must switch it on after building the scene. The finders walk visual
 * children and return null when the window failed to load.
 */
#include "first_run_scene.h"

#include "state/app_model.h"
#include "ui/kit/input_mode.h"
#include "qml_scene.h"
#include "ui/qml_engine_setup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

FirstRunScene::FirstRunScene(AppModel& model, const QString& screen, QSize size)
{
    // Both navigation flags are reset on every construction, so a mode left on by an earlier test
    // or scene does not leak into this one.
    watchInputMode();
    InputMode::instance()->setKeyboardNavigation(false);
    InputMode::instance()->setGamepadNavigation(false);
    configureQmlEngine(engine_);
    // The context property must exist before the window is built, because the Loader's
    // Component.onCompleted reads appModel as the screen loads.
    engine_.rootContext()->setContextProperty(QStringLiteral("appModel"), &model);
    const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Olva\nWindow {\n"
                              "  width: " + QByteArray::number(size.width()) + "; height: " +
                              QByteArray::number(size.height()) + "\n  color: Theme.background\n"
                              "  Item {\n    objectName: \"mirror\"\n    anchors.fill: parent\n"
                              "    LayoutMirroring.enabled: Texts.rightToLeft\n"
                              "    LayoutMirroring.childrenInherit: true\n"
                              "    Loader {\n      objectName: \"screenLoader\"\n      anchors.fill: parent\n"
                              "      focus: true\n"
                              "      Component.onCompleted: setSource(\"qrc:/Olva/qml/screens/" + screen.toUtf8() +
                              "\", { model: appModel, focus: true })\n    }\n  }\n}\n";
    // showQmlWindow can return null; the early return leaves window_ empty, and screen(), find(),
    // findText() and focused() then return null.
    window_ = showQmlWindow(engine_, source, QUrl(QStringLiteral("qrc:/test/FirstRunScene.qml")));
    if (!window_)
        return;
    // The Loader's item is null when the screen file failed to load, so this reports that as a
    // test failure without aborting.
    EXPECT_NE(this->screen(), nullptr) << "the screen did not load";
    settle(100);
}

FirstRunScene::~FirstRunScene() = default;

QQuickItem* FirstRunScene::screen() const
{
    auto* loader = window_ ? window_->findChild<QQuickItem*>(QStringLiteral("screenLoader")) : nullptr;
    // The loaded screen is the Loader's item property, not a QObject child of the loader.
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

bool FirstRunScene::shown(const QQuickItem* item)
{
    // Walks up through parentItem until it runs out; a null item skips the loop and counts as
    // shown, and any hidden ancestor makes the whole chain not shown.
    for (; item; item = item->parentItem())
        if (!item->isVisible())
            return false;
    return true;
}

namespace {
// Items made by a Repeater have no QObject parent, so the search walks the visual tree.
QQuickItem* findVisible(QQuickItem* root, const std::function<bool(QQuickItem*)>& wanted)
{
    // Depth-first in child order, pruning hidden subtrees, so an item under a hidden parent is
    // never returned and the first match in pre-order wins.
    if (!root || !root->isVisible())
        return nullptr;
    if (wanted(root))
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findVisible(child, wanted))
            return found;
    return nullptr;
}
} // namespace

QQuickItem* FirstRunScene::find(const QString& objectName) const
{
    if (!window_)
        return nullptr;
    return findVisible(window_->contentItem(), [&](QQuickItem* item) { return item->objectName() == objectName; });
}

QQuickItem* FirstRunScene::findText(const QString& text) const
{
    if (!window_)
        return nullptr;
    // The match is exact and read from the text property, so items without that property compare
    // as an empty string.
    return findVisible(window_->contentItem(),
                       [&](QQuickItem* item) { return item->property("text").toString() == text; });
}

QQuickItem* FirstRunScene::item(const QString& objectName) const
{
    QQuickItem* found = find(objectName);
    // EXPECT rather than ASSERT, so the test goes on and the caller still gets null back; callers
    // that dereference it should assert first.
    EXPECT_NE(found, nullptr) << objectName.toStdString();
    return found;
}

QQuickItem* FirstRunScene::focused() const
{
    return window_ ? window_->activeFocusItem() : nullptr;
}

void FirstRunScene::settle(int ms)
{
    // A fixed wait, not a wait for idle: events are processed in slices of at most 10 ms until ms
    // have passed, so settle(100) always takes about 100 ms.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void FirstRunScene::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window_.get(), Qt::Key(key), modifiers);
    // Each key press is followed by 30 ms of event processing so focus changes and bindings land
    // before the test reads them.
    settle(30);
}

void FirstRunScene::type(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window_.get(), c.toLatin1());
    settle(30);
}

bool FirstRunScene::tabTo(const QString& objectName, int limit)
{
    // The check runs before each Tab, so an already focused target costs no key press, and the
    // focused item or any of its ancestors counts. With limit 60 at most 60 Tabs are sent, and the
    // focus after the last one is not checked.
    for (int i = 0; i < limit; ++i) {
        for (QQuickItem* at = focused(); at; at = at->parentItem())
            if (at->objectName() == objectName)
                return true;
        key(Qt::Key_Tab);
    }
    return false;
}

QImage FirstRunScene::grab()
{
    // A longer settle than usual so the grabbed image shows the finished frame.
    settle(250);
    return window_->grabWindow();
}

void FirstRunScene::save(const QString& name)
{
    // Writes into the system temp directory, overwriting any file of the same name.
    grab().save(QDir::temp().filePath(name + QStringLiteral(".png")));
}
