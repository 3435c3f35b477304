#pragma once

// A home or browser screen over a real app model (real services, a fake provider's catalog
// imported for real), shown offscreen. A failing test leaves a picture of the screen in the
// temporary directory.

#include "qml_scene.h"
#include "state/app_model/app_env.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

class ScreenScene {
public:
    ScreenScene(const char* screen, AppModel& model, bool rightToLeft = false, QSize size = {1440, 900})
        : scene("Loader { id: host; objectName: \"host\"; anchors.fill: parent; focus: true\n"
                "  property var appModel: null\n  active: appModel !== null\n"
                "  sourceComponent: " + QByteArray(screen) + " { model: host.appModel }\n}",
                rightToLeft, size),
          name_(screen)
    {
        if (QQuickItem* host = scene.item("host"))
            host->setProperty("appModel", QVariant::fromValue(static_cast<QObject*>(&model)));
        scene.settle(100);
    }
    ~ScreenScene()
    {
        if (::testing::Test::HasFailure() && scene.window())
            scene.grab().save(QDir::temp().filePath(QStringLiteral("olva-%1-failed.png").arg(QString::fromLatin1(name_))));
    }

    QQuickItem* item(const char* objectName)
    {
        QQuickItem* found = find(QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << objectName;
        return found;
    }
    // By the visual tree, which holds the delegates of views too; popups included.
    QQuickItem* find(const QString& objectName)
    {
        return scene.window() ? findUnder(scene.window()->contentItem(), objectName) : nullptr;
    }
    static QQuickItem* findUnder(QQuickItem* root, const QString& objectName)
    {
        if (root->objectName() == objectName)
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = findUnder(child, objectName))
                return found;
        return nullptr;
    }
    QQuickItem* focused() { return scene.window() ? scene.window()->activeFocusItem() : nullptr; }
    // The nearest item around the focus whose name starts with the prefix (the focused tile itself
    // or the control holding focus inside it).
    QString focusedName(const QString& prefix)
    {
        for (QQuickItem* at = focused(); at; at = at->parentItem())
            if (at->objectName().startsWith(prefix))
                return at->objectName();
        return {};
    }
    template <class Condition>
    bool waitFor(Condition condition, int timeoutMs = 5000)
    {
        return processEventsUntil(condition, timeoutMs);
    }

    QmlScene scene;

private:
    const char* name_;
};
