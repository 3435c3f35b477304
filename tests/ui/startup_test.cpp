/*
 * Checks the two ways startup can end. When the data directory or its database can't be made,
 * opened or read, the launcher ends in the StorageFailed phase. It shows a translated error page
 * with no retry and no root view, and leaves any existing database file byte for byte as it was.
 * When start succeeds, the database file exists and the root view loads. Each launcher test shows
 * the window, runs start to completion, and only then inspects the phase and the window. The
 * StartupScreen tests move a test clock relative to the launch time to check the stage text, the
 * elapsed count and the retry button.
 */
#include "ui/app_launcher.h"
#include "data/storage/sqlite.h"
#include "ui/qml_engine_setup.h"
#include "state/startup_rules.h"
#include "support/event_loop.h"
#include "support/temp_data_dir.h"
#include "support/test_clock.h"
#include "text/screen_table.h"
#include "ui/kit/input_mode.h"
#include "qml_scene.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// findChild searches the whole subtree and returns the first QQuickItem with that object name, or
// null when none exists.
QQuickItem* findItem(QObject* root, const char* objectName)
{
    return root->findChild<QQuickItem*>(QString::fromLatin1(objectName));
}

// A null item counts as not shown, so this works for items that may not be created at all.
bool shown(QQuickItem* item)
{
    return item && item->isVisible();
}

// ASSERT inside a void helper returns only from this helper, so the caller's later checks still
// run after a null window.
void expectWindowFrame(QQuickWindow* window)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(1440, 900));
    EXPECT_EQ(window->minimumSize(), QSize(800, 560));
    EXPECT_EQ(window->title(), "OLVA");
    EXPECT_EQ(window->color(), QColor(0x0B, 0x0D, 0x13));
}

// Shared by every failure test, so each failure cause must land on the same phase, text, tone and
// icon.
void expectStorageFailurePage(AppLauncher& launcher)
{
    EXPECT_EQ(launcher.phase(), AppLauncher::Phase::StorageFailed);
    auto* window = launcher.window();
    expectWindowFrame(window);
    auto* message = findItem(window, "storageFailedMessage");
    // The page may be built after start returns, so this polls; the lambda assigns message,
    // leaving it non-null on success even if the lookup above found nothing.
    ASSERT_TRUE(processEventsUntil([&] { return (message = findItem(window, "storageFailedMessage")); }));
    EXPECT_EQ(message->property("title").toString(),
              "Could not open OLVA's storage on this computer. Check that the disk is not full, then restart OLVA.");
    EXPECT_EQ(message->property("tone").toString(), "error");
    EXPECT_EQ(message->property("icon").toString(), "alert");
    // Expecting null means the retry button and root view are absent from the tree, not just
    // hidden.
    EXPECT_EQ(findItem(window, "startupRetry"), nullptr) << "the failure page offers no retry";
    EXPECT_EQ(findItem(window, "olvaApp"), nullptr);
}

// Starts OLVA over a database it must refuse: the failure page shows and the file stays as it was.
void expectFailurePageKeeping(const QString& path, const QByteArray& contents)
{
    // A fresh launcher per call; the caller has already written the file at path inside its own
    // TempDataDir.
    AppLauncher launcher;
    launcher.showWindow();
    runTask(launcher.start());
    expectStorageFailurePage(launcher);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole file with the bytes taken before start, so any write, truncation or
    // replacement fails here.
    EXPECT_EQ(file.readAll(), contents);
}
}

TEST(Startup, UnopenableDatabaseShowsStorageFailurePage)
{
    TempDataDir dir;
    // a directory where the database file should be
    ASSERT_TRUE(QDir().mkpath(dir.appDataPath() + "/olva.db"));
    AppLauncher launcher;
    launcher.showWindow();
    runTask(launcher.start());
    expectStorageFailurePage(launcher);
}

TEST(Startup, FailurePageFollowsTheLanguageAndItsDirection)
{
    TempDataDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.appDataPath() + "/olva.db"));
    // The language is process-wide, so the reset to English at the end keeps later tests reading
    // English strings.
    applyLanguage("ar");
    AppLauncher launcher;
    launcher.showWindow();
    runTask(launcher.start());
    auto* window = launcher.window();
    auto* message = findItem(window, "storageFailedMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("title").toString(), screenStrings().storageFailed.str());
    // Without this, a missing Arabic string that fell back to English would still pass the title
    // check above.
    EXPECT_NE(screenStrings().storageFailed.str(), screen_tables::en()->storageFailed.str());
    auto* boundary = findItem(window, "debugBoundary");
    ASSERT_NE(boundary, nullptr);
    // LayoutMirroring is an attached property, so it is read by name through the item's QML
    // context; true means the layout is mirrored right to left.
    EXPECT_EQ(QQmlProperty::read(boundary, "LayoutMirroring.enabled", qmlContext(boundary)).toBool(), true);
    applyLanguage("en");
}

TEST(Startup, CorruptDatabaseShowsFailurePageAndIsKept)
{
    TempDataDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.appDataPath()));
    // 8192 bytes of one repeated byte can't begin with SQLite's file header, so opening it must
    // fail rather than create a schema.
    const QByteArray junk = QByteArray(8192, '\x5a');
    QFile file(dir.appDataPath() + "/olva.db");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(junk);
    file.close();
    expectFailurePageKeeping(file.fileName(), junk);
}

TEST(Startup, DatabaseWithNegativeVersionShowsFailurePageAndIsKept)
{
    TempDataDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.appDataPath()));
    const QString path = dir.appDataPath() + "/olva.db";
    {
        SqliteConnection db(path);
        db.exec("CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        // A user_version below zero; the launcher must refuse it and not migrate or rewrite the
        // file.
        db.exec("PRAGMA user_version = -1");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    expectFailurePageKeeping(path, before);
}

TEST(Startup, DataDirectoryThatCannotBeCreatedShowsFailurePage)
{
    TempDataDir dir;
    // the data home is a plain file, so no directory can be made below it
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Data locations are taken from XDG_DATA_HOME, and it now names a regular file, so creating
    // the data directory below it fails.
    qputenv("XDG_DATA_HOME", (dir.path() + "/blocked").toUtf8());
    AppLauncher launcher;
    launcher.showWindow();
    runTask(launcher.start());
    expectStorageFailurePage(launcher);
}

TEST(Startup, SuccessfulStartCreatesTheDatabaseAndShowsTheRootView)
{
    TempDataDir dir;
    AppLauncher launcher;
    launcher.showWindow();
    runTask(launcher.start());
    EXPECT_EQ(launcher.phase(), AppLauncher::Phase::Ready);
    ASSERT_NE(launcher.services(), nullptr);
    // The database file exists only after a successful start, since nothing created it beforehand.
    EXPECT_TRUE(QFile::exists(dir.appDataPath() + "/olva.db"));
    auto* window = launcher.window();
    expectWindowFrame(window);
    // The root view loads asynchronously after start, so the check polls.
    EXPECT_TRUE(processEventsUntil([&] { return findItem(window, "olvaApp") != nullptr; }));
    EXPECT_EQ(findItem(window, "storageFailedPage"), nullptr);
}

TEST(StartupScreen, CountsFromTheFirstShowingAndOffersRetryWhenSlow)
{
    TestClock clock;
    // The screen counts elapsed time from this launch time, so each clock setting below is an
    // offset from it.
    const qint64 launched = StartupRules::launchedAt();
    QQmlEngine engine;
    configureQmlEngine(engine);
    QQmlComponent component(&engine, QUrl("qrc:/Olva/qml/screens/startup/StartupScreen.qml"));
    // Each call moves the clock first, then creates a new screen; playlistsStage picks which stage
    // text is shown.
    auto create = [&](qint64 elapsed, bool playlists) {
        clock.set(launched + elapsed);
        std::unique_ptr<QObject> screen(component.createWithInitialProperties({{"playlistsStage", playlists}}));
        EXPECT_NE(screen, nullptr) << component.errorString().toStdString();
        return screen;
    };

    // At 2500 ms the screen is still early, so neither the elapsed count nor retry is visible.
    auto early = create(2500, false);
    EXPECT_EQ(findItem(early.get(), "startupStage")->property("text").toString(), "Loading profiles…");
    // shown is used because the elapsed text may not exist yet; retry below must exist, merely
    // hidden.
    EXPECT_FALSE(shown(findItem(early.get(), "startupElapsed")));
    EXPECT_FALSE(findItem(early.get(), "startupRetry")->isVisible());

    // a later screen of the playlists stage keeps counting from the first showing
    auto later = create(20000, true);
    EXPECT_EQ(findItem(later.get(), "startupStage")->property("text").toString(), "Loading playlists…");
    // 20000 ms elapsed is shown in whole seconds: 20000 / 1000 = 20, hence "20 s".
    EXPECT_EQ(findItem(later.get(), "startupElapsed")->property("text").toString(), "20 s");
    EXPECT_TRUE(findItem(later.get(), "startupRetry")->property("visible").toBool());
    EXPECT_TRUE(findItem(later.get(), "startupSlow")->property("visible").toBool());
}

TEST(StartupScreen, RetryIsTheKitsPrimaryButtonUnderTheWordmark)
{
    TestClock clock;
    // Already 20 seconds past launch when the screen loads, so retry is visible from the start.
    clock.set(StartupRules::launchedAt() + 20000);
    QmlScene scene(R"(Loader {
        objectName: "screenLoader"
        anchors.fill: parent
        source: "qrc:/Olva/qml/screens/startup/StartupScreen.qml"
    })");
    // The Loader's item property is the loaded screen's root, which emits retryRequested.
    auto* screen = scene.item("screenLoader")->property("item").value<QObject*>();
    ASSERT_NE(screen, nullptr);
    auto* wordmark = scene.item("startupWordmark");
    ASSERT_NE(wordmark, nullptr);
    EXPECT_EQ(wordmark->property("textStyle").toString(), "wordmark");
    EXPECT_EQ(wordmark->property("color").value<QColor>(), QColor(0xFF, 0x38, 0x5C));

    auto* retry = scene.item("startupRetry");
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->property("kind").toString(), "primary");
    EXPECT_EQ(retry->property("label").toString(), "Retry");

    QSignalSpy retried(screen, SIGNAL(retryRequested()));
    retry->forceActiveFocus();
    // The key code is unknown and the gamepad A button travels as the native scan code. The event
    // goes to the window, which passes it to the item that has active focus, so forcing focus on
    // retry first is required.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, InputMode::gamepadButtonA, 0, 0);
    QCoreApplication::sendEvent(scene.window(), &press);
    EXPECT_EQ(retried.count(), 1) << "the game pad's A button retries";
    EXPECT_TRUE(retry->property("focusShown").toBool()) << "the focus ring shows for the game pad";
}
