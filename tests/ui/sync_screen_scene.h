#pragma once

// The sync screen inside the real shell, over an app model whose sync engine talks to the
// backend's local stack. A failing test leaves a picture of the window in the temporary directory.

#include "shell_scene.h"

#include "data/sync/supabase_sync_api.h"
#include "data/sync_engine/sync_engine.h"
#include "state/app_hooks.h"
#include "state/app_model.h"
#include "support/event_loop.h"
#include "support/test_services.h"
#include "sync_stack/sync_stack.h"

#include <QDir>
#include <QKeyEvent>
#include <QQmlProperty>
#include <QUuid>

// The stack for the sync screen tests: codes may be asked for again at once, and pairing starts
// are not limited (every test comes from 127.0.0.1).
inline SyncStack& syncScreenStack()
{
    static std::unique_ptr<SyncStack> stack;
    if (!stack) {
        SyncStackOptions options;
        options.pairStartsPerMinute = 1000;
        options.gateway.codeIntervalSeconds = 0;
        stack = std::make_unique<SyncStack>(options);
        qAddPostRoutine([] { stack.reset(); });
    }
    return *stack;
}

inline ServicesOptions servicesOn(SyncStack& stack)
{
    ServicesOptions options;
    options.sync = SyncApiSettings{stack.baseUrl(), QString::fromLatin1(stack.publishableKey())};
    return options;
}

inline QString newSyncEmail(const char* prefix = "screen")
{
    return QStringLiteral("%1-%2@example.test")
        .arg(QString::fromLatin1(prefix), QUuid::createUuid().toString(QUuid::Id128).left(12));
}

struct SyncScreenEnv {
    explicit SyncScreenEnv(SyncStack& stack = syncScreenStack(), QSize size = {1440, 900})
        : stack(stack), services(servicesOn(stack)), app(*services, appServiceHooks(*services))
    {
        runTask(app.start());
        app.acceptDisclaimer();
        app.showSync();
        scene = std::make_unique<ShellScene>(app, size);
        EXPECT_TRUE(scene->waitFor([&] { return scene->find("syncScreen") != nullptr; })) << "the sync screen is not shown";
    }
    ~SyncScreenEnv()
    {
        if (::testing::Test::HasFailure() && scene && scene->window())
            scene->window()->grabWindow().save(QDir::temp().filePath(QStringLiteral("olva-sync-failed.png")));
        services->syncEngine.stop();
        processEventsUntil([&] { return !services->syncEngine.status().syncing && !services->syncEngine.status().busy; });
        scene.reset();
        app.stopPairing(false);
        processEventsUntil([] { return false; }, 20);
    }

    QVariant status(const char* field) const { return app.state().syncStatus.value(QString::fromLatin1(field)); }
    QString phase() const { return status("phase").toString(); }
    bool waitForPhase(const QString& wanted, int timeoutMs = 20000)
    {
        return scene->waitFor([&] { return phase() == wanted && !status("busy").toBool(); }, timeoutMs);
    }
    bool waitIdle(int timeoutMs = 20000)
    {
        return scene->waitFor([&] { return !status("busy").toBool(); }, timeoutMs);
    }

    // The visible item of that name (items of a replaced step may linger until deleted).
    QQuickItem* shown(const char* objectName) const
    {
        if (!scene->window())
            return nullptr;
        for (QQuickItem* item : scene->window()->findChildren<QQuickItem*>(QString::fromLatin1(objectName)))
            if (item->window() == scene->window() && item->isVisible())
                return item;
        return nullptr;
    }
    bool waitShown(const char* objectName, int timeoutMs = 10000)
    {
        return scene->waitFor([&] { return shown(objectName) != nullptr; }, timeoutMs);
    }
    QString text(const char* objectName) const
    {
        QQuickItem* item = shown(objectName);
        return item ? QQmlProperty::read(item, QStringLiteral("text")).toString() : QString();
    }
    QString bannerText() const
    {
        QQuickItem* banner = shown("syncError");
        return banner ? QQmlProperty::read(banner, QStringLiteral("title")).toString() : QString();
    }
    bool enabled(const char* objectName) const
    {
        QQuickItem* item = shown(objectName);
        return item && item->isEnabled();
    }
    // Types into a field with real key presses, as a viewer would.
    void type(const char* field, const QString& text)
    {
        QQuickItem* item = shown(field);
        ASSERT_NE(item, nullptr) << field;
        QMetaObject::invokeMethod(item, "startEditing", Q_ARG(QVariant, QVariant()));
        scene->settle(10);
        for (const QChar ch : text) {
            const int key = ch.unicode() < 0x80 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(scene->window(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(scene->window(), &release);
        }
        scene->settle(20);
    }
    // Puts text in a field at once: for pastes and for inputs too long to type.
    void paste(const char* field, const QString& text)
    {
        QQuickItem* item = shown(field);
        ASSERT_NE(item, nullptr) << field;
        QQmlProperty::write(item, QStringLiteral("text"), text);
        scene->settle(20);
    }
    void click(const char* objectName)
    {
        QQuickItem* item = shown(objectName);
        ASSERT_NE(item, nullptr) << objectName;
        ASSERT_TRUE(item->isEnabled()) << objectName;
        scene->click(item);
    }

    // From the pairing panel to the e-mail form, then a code sent to `email`.
    void sendCode(const QString& email)
    {
        ASSERT_TRUE(waitShown("pairUseEmail"));
        click("pairUseEmail");
        ASSERT_TRUE(waitShown("syncEmailField"));
        type("syncEmailField", email);
        click("syncSendCode");
        ASSERT_TRUE(waitForPhase("codeSent")) << bannerText().toStdString();
    }

    SyncStack& stack;
    TestServices services;
    AppModel app;
    std::unique_ptr<ShellScene> scene;
};
