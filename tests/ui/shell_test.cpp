/*
 * Drives the real shell against a real app model and checks what a user would see or reach.
 * ShellEnv builds a model with an active playlist, a profile in a chosen language, the app started
 * and the notice accepted. Each test then wraps env.app in a ShellScene, moves the model by direct
 * calls or by synthetic keys, mouse buttons and clicks, and checks the route text, the shell's
 * chosen screen, the window title, visibility and full-screen state. Every case builds its own env
 * and then its own scene, so the scene, which holds a reference to the model, is destroyed before
 * the model.
 */
#include "shell_scene.h"
#include "state/app_model/app_env.h"

#include "data/settings/profile_settings.h"
#include "data/storage/database.h"
#include "text/message_table.h"

#include <QQmlProperty>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The shell over a model that has a profile chosen, an imported playlist and the notice accepted.
struct ShellEnv : AppEnv {
    // app binds to the model that AppEnv owns, so everything the tests call on app goes through
    // that one model.
    explicit ShellEnv(const QString& language = QStringLiteral("en")) : app(model())
    {
        playlistId = addPlaylist();
        services->activePlaylist.select(playlistId);
        profileId = addProfile();
        // The language is saved before selectProfile, so the profile opens in it; the Arabic case
        // depends on this.
        services->profileSettings.saveLanguage(profileId, language);
        runTask(app.start());
        app.selectProfile(profileId);
        app.acceptDisclaimer();
        settle();
    }
    // A guide download the browser started keeps running after the test; it must end before the
    // services go.
    ~ShellEnv()
    {
        // The condition holds once the playlist has no guide status or is not syncing, so a
        // missing status counts as finished.
        waitFor([&] {
            const auto status = services->database.guideStatus(playlistId);
            return !status || !status->syncing;
        });
        settle(20);
    }
    AppModel& app;

    // Opens the active playlist on a library and waits for its titles.
    void browse(const QString& library)
    {
        app.browseActivePlaylist();
        app.selectLibraryByName(library);
        ASSERT_TRUE(waitFor([&] { return app.routeText() == "browsePlaylist" && app.browseCount() > 0; }));
    }
    // library picks the route: in these tests MOVIES titles open "detail" and LIVE channels open
    // "player". The wait also needs busy to clear, so the opened title's state is loaded before
    // checks run.
    void openFirstTitle(const QString& library, const QString& route)
    {
        browse(library);
        app.selectCategoryItemAt(0);
        ASSERT_TRUE(waitFor([&] { return app.routeText() == route && !app.state().busy; }));
    }
};

// The "screen" key of the shell's choice map names the screen the shell picked for the current
// route.
QVariantMap choiceOf(ShellScene& scene)
{
    return scene.find("olvaApp")->property("choice").toMap();
}

// The screen shown: a real screen of that name, or the stand-in naming the route.
void expectScreen(ShellScene& scene, const QString& screen)
{
    // The failure message reads the choice again, so a timeout reports the screen actually shown.
    ASSERT_TRUE(scene.waitFor([&] { return choiceOf(scene).value("screen").toString() == screen; }))
        << "shown: " << choiceOf(scene).value("screen").toString().toStdString();
    // The choice can change before the loader has built its item, so this also waits for the item.
    ASSERT_TRUE(scene.waitFor([&] { return scene.screen() != nullptr; }));
    auto* placeholder = scene.find("routePlaceholder");
    if (placeholder && placeholder->isVisible())
        EXPECT_EQ(placeholder->property("route").toString(), screen);
}

// B arrives only as the native scan code InputMode::gamepadButtonB with Key_unknown as the Qt key.
// sendEvent delivers press and release synchronously to the window, and the settle lets bindings
// react.
void sendGamepadB(ShellScene& scene)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, InputMode::gamepadButtonB, 0, 0);
    QCoreApplication::sendEvent(scene.window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, InputMode::gamepadButtonB, 0, 0);
    QCoreApplication::sendEvent(scene.window(), &release);
    scene.settle(20);
}

QObject* confirmDialog(ShellScene& scene)
{
    // findChild searches recursively and returns null when no dialog exists yet.
    return scene.window()->findChild<QObject*>(u"confirmDialog"_s);
}

bool dialogOpen(ShellScene& scene)
{
    QObject* dialog = confirmDialog(scene);
    // An existing but hidden dialog counts as closed.
    return dialog && dialog->property("visible").toBool();
}

} // namespace

TEST(Shell, EachRouteShowsItsScreenUnderItsWindowTitle)
{
    struct Case {
        const char* screen;
        std::function<void(ShellEnv&)> go;
        // The window title; "*" takes the title of the title being shown.
        QString title;
    };
    const Case cases[] = {
        {"home", [](ShellEnv& e) { e.app.showHome(); }, u"OLVA"_s},
        {"profiles", [](ShellEnv& e) { e.app.showProfiles(); }, u"OLVA"_s},
        {"settings", [](ShellEnv& e) { e.app.showSettings(); }, u"Settings · OLVA"_s},
        {"about", [](ShellEnv& e) { e.app.showAbout(); }, u"About OLVA · OLVA"_s},
        {"sync", [](ShellEnv& e) { e.app.showSync(); }, u"Sync · OLVA"_s},
        {"playlists", [](ShellEnv& e) { e.app.showPlaylists(); }, u"Your playlists · OLVA"_s},
        {"downloads", [](ShellEnv& e) { e.app.showDownloads(); }, u"Downloads · OLVA"_s},
        {"search", [](ShellEnv& e) { e.app.showSearch(); }, u"Search · OLVA"_s},
        {"browsePlaylist", [](ShellEnv& e) { e.browse(u"MOVIES"_s); }, u"Home · OLVA"_s},
        {"detail", [](ShellEnv& e) { e.openFirstTitle(u"MOVIES"_s, u"detail"_s); }, u"*"_s},
        {"player", [](ShellEnv& e) { e.openFirstTitle(u"LIVE"_s, u"player"_s); }, u"*"_s},
    };
    // Each case gets a fresh env and scene, so no route or title carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ShellEnv env;
        ShellScene scene(env.app);
        c.go(env);
        expectScreen(scene, QString::fromLatin1(c.screen));
        QString title = c.title;
        // For "*" the player takes the playing item's title, e.g. a channel titled "News" gives
        // "News · OLVA".
        if (title == "*" && c.screen == QLatin1String("player")) {
            title = env.app.state().playingItem->title + u" · OLVA"_s;
        } else if (title == "*") {
            // the metadata service knows every title: its title replaces the provider's
            ASSERT_TRUE(env.waitFor([&] { return env.app.state().metadata.has_value(); }));
            title = env.app.state().metadata->metadata.title + u" · OLVA"_s;
            // Requiring the metadata title to differ from the provider's proves the window uses
            // the metadata title and not the item's own.
            EXPECT_NE(env.app.state().metadata->metadata.title, env.app.state().selectedItem->title);
        }
        // The title follows the route asynchronously, so it is polled rather than read once.
        EXPECT_TRUE(scene.waitFor([&] { return scene.window()->title() == title; }))
            << scene.window()->title().toStdString() << " instead of " << title.toStdString();
    }
}

TEST(Shell, BackGesturesFollowTheRoutesAndStopAtTheProfilePicker)
{
    enum Gesture { escape, mouseBack, altLeft, backKey, gamepadB };
    struct Case {
        const char* name;
        std::function<void(ShellEnv&)> go;
        Gesture gesture;
        QString after;
    };
    const Case cases[] = {
        {"Escape on the profile picker does nothing", [](ShellEnv& e) { e.app.showProfiles(); }, escape, u"profiles"_s},
        {"Escape on home goes to the profile picker", [](ShellEnv& e) { e.app.showHome(); }, escape, u"profiles"_s},
        {"the mouse's back button is Escape", [](ShellEnv& e) { e.app.showHome(); }, mouseBack, u"profiles"_s},
        {"the mouse's back button does nothing at the root", [](ShellEnv& e) { e.app.showProfiles(); }, mouseBack,
         u"profiles"_s},
        {"Alt + Left leaves settings for home", [](ShellEnv& e) { e.app.showSettings(); }, altLeft, u"home"_s},
        {"the Back key leaves the playlists", [](ShellEnv& e) { e.app.showPlaylists(); }, backKey, u"home"_s},
        {"the game pad's B leaves search", [](ShellEnv& e) { e.app.showSearch(); }, gamepadB, u"home"_s},
        {"about opened from the profile picker returns there",
         [](ShellEnv& e) {
             // The profile picker is shown first, so back from about must return to where about
             // was opened instead of going home.
             e.app.showProfiles();
             e.app.showAbout();
         },
         escape, u"profiles"_s},
        {"the browser returns home", [](ShellEnv& e) { e.browse(u"MOVIES"_s); }, escape, u"home"_s},
        {"a title returns to the browser", [](ShellEnv& e) { e.openFirstTitle(u"MOVIES"_s, u"detail"_s); }, mouseBack,
         u"browsePlaylist"_s},
        {"a live channel returns to the browser", [](ShellEnv& e) { e.openFirstTitle(u"LIVE"_s, u"player"_s); }, escape,
         u"browsePlaylist"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellEnv env;
        ShellScene scene(env.app);
        c.go(env);
        // The gesture is sent only once the loader holds a screen.
        ASSERT_TRUE(scene.waitFor([&] { return scene.screen() != nullptr; }));
        env.settle();
        // Each gesture goes through a different path: key clicks, mouse back-button press and
        // release, Alt+Left, the Back key, or the raw gamepad event.
        switch (c.gesture) {
        case escape: scene.key(Qt::Key_Escape); break;
        case mouseBack: scene.mouseBack(); break;
        case altLeft: scene.key(Qt::Key_Left, Qt::AltModifier); break;
        case backKey: scene.key(Qt::Key_Back); break;
        case gamepadB: sendGamepadB(scene); break;
        }
        env.settle();
        EXPECT_EQ(env.app.routeText(), c.after);
    }
}

TEST(Shell, TheInnermostEnabledLayerTakesBackBeforeTheScreen)
{
    ShellEnv env;
    // The route is set before the scene exists, so the shell opens directly on settings.
    env.app.showSettings();
    ShellScene scene(env.app);
    ASSERT_TRUE(scene.waitFor([&] { return scene.screen() != nullptr; }));
    // outer is enabled and inner starts disabled; the field and the focus spot sit inside inner,
    // so focus and key events start from the innermost layer.
    QQuickItem* layer = scene.addToScreen(R"(
        BackHandler {
            objectName: "outer"
            anchors.fill: parent
            property int backs: 0
            onBack: backs++
            BackHandler {
                objectName: "inner"
                anchors.fill: parent
                enabled: false
                property int backs: 0
                onBack: backs++
                MTextField { objectName: "field"; y: 100; width: 300; label: "Name" }
                FocusScope { objectName: "spot"; y: 200; width: 10; height: 10 }
            }
        })");
    ASSERT_NE(layer, nullptr);
    QQuickItem* outer = scene.find("outer");
    QQuickItem* inner = scene.find("inner");
    QQuickItem* spot = scene.find("spot");
    spot->forceActiveFocus();
    // spot sits inside a disabled handler yet must stay enabled: the handler's enabled only
    // decides whether it takes back.
    EXPECT_TRUE(spot->isEnabled()) << "a handler that does not take back leaves its content usable";

    // inner is disabled, so Escape skips it and outer counts 1.
    scene.key(Qt::Key_Escape);
    EXPECT_EQ(outer->property("backs").toInt(), 1) << "a closed inner layer passes back outward";
    inner->setProperty("enabled", true);
    // With inner enabled it takes the back first and outer stays at 1; the mouse back button takes
    // the same path as Escape.
    scene.mouseBack();
    EXPECT_EQ(inner->property("backs").toInt(), 1) << "the inner layer closes first";
    EXPECT_EQ(outer->property("backs").toInt(), 1);

    // startEditing gets an empty string as its QVariant argument.
    QMetaObject::invokeMethod(scene.find("field"), "startEditing", Q_ARG(QVariant, QString()));
    scene.settle();
    ASSERT_TRUE(scene.find("field")->property("editing").toBool());
    // While the field edits, Escape ends editing and no handler counts a back.
    scene.key(Qt::Key_Escape);
    EXPECT_FALSE(scene.find("field")->property("editing").toBool()) << "the text field takes Escape first";
    EXPECT_EQ(inner->property("backs").toInt(), 1);

    // With both handlers off, back reaches the settings screen, which leaves for home.
    inner->setProperty("enabled", false);
    outer->setProperty("enabled", false);
    scene.key(Qt::Key_Escape);
    env.settle();
    EXPECT_EQ(env.app.routeText(), "home") << "with every layer closed, back leaves the screen";
}

TEST(Shell, LeavingADirtyFormByHomeAsksFirst)
{
    ShellEnv env;
    env.app.showPlaylists();
    ShellScene scene(env.app);
    ASSERT_TRUE(scene.waitFor([&] { return scene.find("navHome") != nullptr; }));
    // The guard starts at "" so any other value marks the form dirty.
    QQuickItem* guard = scene.addToScreen(R"(ChangeGuard { objectName: "guard"; model: appModel; value: "" })");
    ASSERT_NE(guard, nullptr);

    guard->setProperty("value", u"http://half-typed"_s);
    // Going home with a dirty guard must raise the confirm dialog instead of changing route.
    scene.click(scene.find("navHome"));
    ASSERT_TRUE(scene.waitFor([&] { return dialogOpen(scene); }));
    QObject* dialog = confirmDialog(scene);
    EXPECT_EQ(dialog->property("title").toString(), "Discard what you typed?");
    auto* keep = scene.find("confirmCancel");
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->property("text").toString(), "Keep editing");
    // Keep editing closes the dialog and the route stays on playlists.
    scene.click(keep);
    ASSERT_TRUE(scene.waitFor([&] { return !dialogOpen(scene); }));
    EXPECT_EQ(env.app.routeText(), "playlists") << "Keep editing stays";

    scene.click(scene.find("navHome"));
    ASSERT_TRUE(scene.waitFor([&] { return dialogOpen(scene); }));
    EXPECT_EQ(scene.find("confirmAccept")->property("text").toString(), "Discard");
    // Discard lets the pending move home go through.
    scene.click(scene.find("confirmAccept"));
    EXPECT_TRUE(scene.waitFor([&] { return env.app.routeText() == "home"; })) << "Discard goes home";

    // an untouched form leaves at once
    env.app.showPlaylists();
    // The failure message lists the route, the chosen screen, the loader item's name and how many
    // navHome items exist, since replaced screens can linger until deleted.
    ASSERT_TRUE(scene.waitFor([&] { return scene.find("navHome") != nullptr && scene.find("navHome")->isVisible(); }))
        << env.app.routeText().toStdString() << " " << choiceOf(scene).value("screen").toString().toStdString() << " "
        << (scene.screen() ? scene.screen()->objectName().toStdString() : "none") << " "
        << scene.window()->findChildren<QQuickItem*>(u"navHome"_s).size();
    // The guard compares against its starting value: editing to "changed" and back to "same"
    // leaves it clean, so no dialog opens.
    guard = scene.addToScreen(R"(ChangeGuard { model: appModel; value: "same" })");
    guard->setProperty("value", u"changed"_s);
    guard->setProperty("value", u"same"_s);
    scene.click(scene.find("navHome"));
    EXPECT_TRUE(scene.waitFor([&] { return env.app.routeText() == "home"; }));
    EXPECT_FALSE(dialogOpen(scene));
}

TEST(Shell, TheBannerShowsAnActionsErrorUntilDismissedButNotOverFormsThatShowTheirOwn)
{
    ShellEnv env;
    ShellScene scene(env.app);
    // The banner exists from the start but stays hidden while the model has no error.
    QQuickItem* banner = scene.find("errorBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());

    // A default-built Playlist makes selectPlaylist fail with "Invalid playlist", which the banner
    // shows once the action stops being busy.
    env.app.selectPlaylist(Playlist{});
    ASSERT_TRUE(scene.waitFor([&] { return !env.app.busy() && banner->isVisible(); }));
    EXPECT_EQ(banner->property("title").toString(), "Invalid playlist");
    EXPECT_EQ(banner->property("actionText").toString(), "Dismiss");
    QQuickItem* dismiss = nullptr;
    // The button is the child with text "Dismiss" that also has a "kind" property, which tells it
    // from a plain label with the same text; the last match wins.
    for (QQuickItem* child : banner->findChildren<QQuickItem*>())
        if (child->property("text").toString() == "Dismiss" && child->property("kind").isValid())
            dismiss = child;
    scene.click(dismiss);
    EXPECT_TRUE(scene.waitFor([&] { return !banner->isVisible(); }));
    // Dismissing clears the model's error text, not only the banner.
    EXPECT_EQ(env.app.errorText(), "");

    env.app.showPlaylists();
    env.app.selectPlaylist(Playlist{});
    // On the playlists screen the same error reaches the model, and the extra settle gives the
    // banner time to appear if it wrongly would.
    ASSERT_TRUE(scene.waitFor([&] { return !env.app.busy() && env.app.errorText() == "Invalid playlist"; }));
    scene.settle();
    EXPECT_FALSE(banner->isVisible()) << "the playlist list shows its errors itself";
}

TEST(Shell, TheWindowHearsOfATitleOnlyWhenItChanges)
{
    ShellEnv env;
    ShellScene scene(env.app);
    // The spy is attached after the scene opened, so the initial title is not counted.
    QSignalSpy titles(scene.window(), &QWindow::windowTitleChanged);
    env.app.showSettings();
    ASSERT_TRUE(scene.waitFor([&] { return scene.window()->title() == "Settings · OLVA"; }));
    // Neither call changes the screen's title, so the count must stay at 1.
    env.app.dismissError();
    env.app.selectLibraryByName(u"MOVIES"_s);
    env.settle();
    scene.settle();
    EXPECT_EQ(titles.count(), 1) << "changes that keep the screen's title do not retitle the window";
    env.app.showHome();
    ASSERT_TRUE(scene.waitFor([&] { return scene.window()->title() == "OLVA"; }));
    EXPECT_EQ(titles.count(), 2);
}

TEST(Shell, FullScreenFollowsThePlayerAndTheWindowManager)
{
    ShellEnv env;
    ShellScene scene(env.app);
    QQuickItem* app = scene.find("olvaApp");
    env.openFirstTitle(u"LIVE"_s, u"player"_s);
    ASSERT_TRUE(scene.waitFor([&] { return scene.find("playerRoute") != nullptr; }));

    // setFullScreen is a QML method on the shell item; the window's visibility must follow.
    QMetaObject::invokeMethod(app, "setFullScreen", Q_ARG(QVariant, true));
    ASSERT_TRUE(scene.waitFor([&] { return scene.window()->visibility() == QWindow::FullScreen; }));
    EXPECT_TRUE(app->property("fullScreen").toBool());

    // Escape leaves the player for the browser, and leaving the player must also drop full screen.
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(scene.waitFor([&] { return env.app.routeText() == "browsePlaylist"; }));
    EXPECT_TRUE(scene.waitFor([&] { return scene.window()->visibility() != QWindow::FullScreen; }))
        << "leaving the player leaves full screen";
    EXPECT_FALSE(app->property("fullScreen").toBool());

    // the window manager's own control is followed
    scene.window()->showFullScreen();
    // The shell's fullScreen property follows the window's own state changes both ways.
    EXPECT_TRUE(scene.waitFor([&] { return app->property("fullScreen").toBool(); }));
    scene.window()->showNormal();
    EXPECT_TRUE(scene.waitFor([&] { return !app->property("fullScreen").toBool(); }));
}

TEST(Shell, ArabicMirrorsTheChromeAndACompactWindowShowsIconsOnly)
{
    struct Case {
        const char* language;
        QSize size;
        bool mirrored;
        bool compact;
    };
    const Case cases[] = {
        {"en", {1440, 900}, false, false},
        {"ar", {1440, 900}, true, false},
        {"ar", {620, 560}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.size.width()));
        ShellEnv env{QString::fromLatin1(c.language)};
        // The route is set before the scene is built, so the bar shows navBack from the first
        // frame.
        env.app.showSettings();
        ShellScene scene(env.app, c.size);
        ASSERT_TRUE(scene.waitFor([&] { return scene.find("navBack") && scene.find("navProfile"); }));
        // The longer settle lets the layout finish after the window size and language apply.
        scene.settle(100);
        // With 1440 wide the middle is 720: mirrored, navBack's left edge lies past 720 and
        // navProfile's before it.
        const qreal middle = scene.window()->width() / 2.0;
        const qreal back = scene.find("navBack")->mapToScene(QPointF(0, 0)).x();
        const qreal profile = scene.find("navProfile")->mapToScene(QPointF(0, 0)).x();
        EXPECT_EQ(back > middle, c.mirrored) << "back sits at the start edge";
        EXPECT_EQ(profile < middle, c.mirrored) << "the profile switcher sits at the end edge";
        EXPECT_EQ(scene.find("navBack")->property("iconOnly").toBool(), c.compact);
        EXPECT_EQ(scene.find("navHome")->property("iconOnly").toBool(), c.compact);
        // A compact window drops the profile name, leaving navProfile narrower than 60.
        EXPECT_EQ(scene.find("navProfile")->width() < 60, c.compact) << "the profile name goes in a compact window";
    }
    // English is applied again so later tests in this process do not inherit the Arabic layout.
    applyLanguage(u"en"_s);
}
