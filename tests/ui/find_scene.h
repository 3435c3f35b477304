#pragma once

// The shell over a real app model with the real search behind it: the fake provider's catalog
// imported for real (movies and series carry genres, cast and directors), the fake metadata
// service for people and filmographies. The person and search screens are reached as the viewer
// reaches them, so back and return focus go through the shell's routes.

#include "shell_scene.h"
#include "state/app_hooks.h"
#include "state/app_model/app_env.h"
#include "data/settings/profile_settings.h"
#include "data/storage/database.h"

#include <QDir>
#include <QKeyEvent>
#include <QTest>

struct FindEnv : AppEnv {
    explicit FindEnv(const QString& language = QStringLiteral("en"), std::function<void(FindEnv&)> beforeImport = {})
    {
        hooks = appServiceHooks(*services);
        if (beforeImport)
            beforeImport(*this);
        playlistId = addPlaylist();
        services->activePlaylist.select(playlistId);
        profileId = addProfile();
        services->profileSettings.saveLanguage(profileId, language);
        AppModel& app = model();
        runTask(app.start());
        app.selectProfile(profileId);
        app.acceptDisclaimer();
        settle();
    }
    ~FindEnv()
    {
        // a guide download the model started runs on after the test; it ends before the services go
        waitFor([&] {
            const auto status = services->database.guideStatus(playlistId);
            return !status || !status->syncing;
        });
        settle(20);
    }
};

// The shell in a window of that size and direction, leaving a picture behind when a test fails.
class FindScene : public ShellScene {
public:
    FindScene(AppModel& model, const char* name, QSize size = {1440, 900}) : ShellScene(model, size), name_(name) {}
    ~FindScene()
    {
        if (::testing::Test::HasFailure() && window())
            window()->grabWindow().save(QDir::temp().filePath(QStringLiteral("olva-%1-failed.png").arg(QLatin1String(name_))));
    }

    // The item of that name under the shown screen, by the visual tree (delegates included).
    QQuickItem* item(const QString& objectName) const
    {
        auto* root = qobject_cast<QQuickItem*>(screen());
        return root ? under(root, objectName) : nullptr;
    }
    static QQuickItem* under(QQuickItem* root, const QString& objectName)
    {
        if (root->objectName() == objectName)
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = under(child, objectName))
                return found;
        return nullptr;
    }
    // The nearest item around the focus whose name starts with the prefix.
    QString focusedName(const QString& prefix) const
    {
        for (QQuickItem* at = window() ? window()->activeFocusItem() : nullptr; at; at = at->parentItem())
            if (at->objectName().startsWith(prefix))
                return at->objectName();
        return {};
    }
    bool shows(const QString& objectName) const
    {
        QQuickItem* found = item(objectName);
        return found && found->isVisible();
    }
    // Types the text one key event per character, as a keyboard of any script sends it.
    void type(const QString& text)
    {
        for (const QChar character : text) {
            const int code = character.isLetterOrNumber() && character.unicode() < 0x80 ? character.toUpper().unicode()
                                                                                        : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(window(), &press);
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(window(), &release);
        }
        settle(20);
    }

private:
    const char* name_;
};
