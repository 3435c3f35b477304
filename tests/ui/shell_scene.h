#pragma once

// The shell (OlvaApp) in an offscreen window over a real app model, for driving it with real key
// and mouse events.

#include "state/app_model.h"
#include "ui/kit/input_mode.h"
#include "qml_scene.h"
#include "ui/qml_engine_setup.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class ShellScene {
public:
    explicit ShellScene(AppModel& model, QSize size = {1440, 900}) : model_(model)
    {
        watchInputMode();
        configureQmlEngine(engine_);
        engine_.rootContext()->setContextProperty(QStringLiteral("appModel"), &model);
        const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Olva\nWindow {\n"
                                  "  width: " + QByteArray::number(size.width()) + "; height: " +
                                  QByteArray::number(size.height()) +
                                  "\n  title: \"OLVA\"\n"
                                  "  OlvaApp { anchors.fill: parent; model: appModel }\n}\n";
        window_ = showQmlWindow(engine_, source, QUrl(QStringLiteral("qrc:/test/Shell.qml")));
        if (window_)
            settle(50);
    }

    QQuickWindow* window() const { return window_.get(); }
    QQmlEngine& engine() { return engine_; }

    // The item of that name in the window, or null (without failing). Screens a loader replaced
    // linger, out of the window, until their deferred deletion runs.
    QQuickItem* find(const char* objectName) const
    {
        if (!window_)
            return nullptr;
        for (QQuickItem* item : window_->findChildren<QQuickItem*>(QString::fromLatin1(objectName)))
            if (item->window() == window_.get())
                return item;
        return nullptr;
    }
    QObject* screen() const
    {
        auto* loader = find("screenLoader");
        return loader ? loader->property("item").value<QObject*>() : nullptr;
    }
    QString route() const { return model_.routeText(); }

    template <class Condition>
    bool waitFor(Condition condition, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    void settle(int ms = 60)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window_.get(), Qt::Key(key), modifiers);
        settle(20);
    }
    void mouseBack()
    {
        const QPoint centre(window_->width() / 2, window_->height() / 2);
        QTest::mousePress(window_.get(), Qt::BackButton, Qt::NoModifier, centre);
        QTest::mouseRelease(window_.get(), Qt::BackButton, Qt::NoModifier, centre);
        settle(20);
    }
    void click(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle(40);
    }

    // Builds a piece of QML inside the current screen (the screens of other areas are stand-ins
    // here), so a layer or a form can be put where a real screen would have it.
    QQuickItem* addToScreen(const QByteArray& body)
    {
        auto* parent = qobject_cast<QQuickItem*>(screen());
        EXPECT_NE(parent, nullptr);
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport Olva\n" + body, QUrl(QStringLiteral("qrc:/test/Layer.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.beginCreate(qmlContext(parent)));
        if (!item) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        item->setParentItem(parent);
        item->setParent(parent);
        component.completeCreate();
        settle(20);
        return item;
    }

private:
    AppModel& model_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};
