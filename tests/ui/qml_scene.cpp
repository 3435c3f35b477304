/*
 * Builds throwaway QML windows for UI tests and drives them with real input. The constructor wraps
 * a QML snippet in a fixed Window and Item template carrying the size and layout mirroring, loads
 * it through showQmlWindow and lets it settle. key, click and clickAt send events through QTest
 * and then process events briefly, so the caller sees their effect when they return. item looks
 * controls up by objectName and records a test failure when one is missing.
 */
#include "qml_scene.h"

#include "ui/kit/input_mode.h"
#include "ui/qml_engine_setup.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

QmlScene::QmlScene(const QByteArray& body, bool rightToLeft, QSize size)
{
    // InputMode is a process-wide instance, so both navigation flags are cleared to keep one
    // scene's keyboard or gamepad use out of the next.
    watchInputMode();
    InputMode::instance()->setKeyboardNavigation(false);
    InputMode::instance()->setGamepadNavigation(false);
    configureQmlEngine(engine_);
    // The body goes inside the mirrored Item, and childrenInherit mirrors everything nested in it;
    // the default size gives "width: 900; height: 600".
    const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Olva\nWindow {\n"
                              "  width: " + QByteArray::number(size.width()) + "; height: " + QByteArray::number(size.height()) +
                              "\n  color: \"#0B0D13\"\n"
                              "  Item {\n    anchors.fill: parent\n    LayoutMirroring.enabled: " +
                              (rightToLeft ? "true" : "false") + "\n    LayoutMirroring.childrenInherit: true\n" + body +
                              "\n  }\n}\n";
    // The URL only names the in-memory source, so relative references and error messages resolve
    // against it.
    window_ = showQmlWindow(engine_, source, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
    // When loading fails, window_ stays null and no events are processed.
    if (window_)
        settle(50);
}

std::unique_ptr<QQuickWindow> showQmlWindow(QQmlEngine& engine, const QByteArray& source, const QUrl& url)
{
    QQmlComponent component(&engine);
    component.setData(source, url);
    // qobject_cast gives null both when creation fails and when the root is not a window; either
    // way the QML errors are reported below.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    window->show();
    window->requestActivate();
    // Waiting for exposure keeps later grabs and input events from reaching a window that is not
    // shown yet.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

QmlScene::~QmlScene() = default;

QQuickItem* QmlScene::item(const char* objectName) const
{
    auto* found = window_ ? window_->findChild<QQuickItem*>(QString::fromLatin1(objectName)) : nullptr;
    EXPECT_NE(found, nullptr) << objectName;
    return found;
}

// Spins the event loop in slices of at most 10 ms until the time has passed, whatever happens
// meanwhile.
void QmlScene::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QImage QmlScene::grab()
{
    settle();
    return window_->grabWindow();
}

void QmlScene::key(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Given text, the key code is ignored and the text's first character is sent as a Latin-1 key
    // instead.
    if (text.isEmpty())
        QTest::keyClick(window_.get(), Qt::Key(key), modifiers);
    else
        QTest::keyClick(window_.get(), text.at(0).toLatin1(), modifiers);
    settle(20);
}

void QmlScene::click(QQuickItem* item)
{
    // The centre is mapped into scene coordinates, which are the window coordinates QTest expects.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    clickAt(centre.toPoint());
}

void QmlScene::clickAt(QPoint point)
{
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, point);
    settle(20);
}
