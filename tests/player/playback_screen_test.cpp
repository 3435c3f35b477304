/*
 * Drives the QML playback screen and the live preview in a real window, against a local HTTP test
 * server, with key events sent straight to the window. Each test builds a small QML Window around
 * the component through show(), finds the player, video and controls by object name, and polls
 * with processEventsUntil, since playback state arrives asynchronously. The fixture members are
 * declared with the engine scope first and the window last, so the window, and the screen's
 * players with it, are destroyed before the server and the scope. TearDown resets the window first
 * and then waits for the players to be disposed.
 */
#include "player/engine.h"
#include "player/live_preview_controller.h"
#include "player/mpv_player.h"
#include "player/playback_controller.h"
#include "player/video_view.h"
#include "support/event_loop.h"
#include "support/fake/http_server.h"
#include "support/fake/stream_routes.h"
#include "support/test_media.h"
#include "ui/kit/input_mode.h"
#include "ui/qml_engine_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Draws into the offscreen window through libmpv's software renderer, silently.
const PlaybackEngine& drawingEngine()
{
    // This function-local static is built on first use and shared by every test in the run.
    static const PlaybackEngine engine(
        {.videoOutput = QStringLiteral("libmpv"), .audioOutput = QStringLiteral("null"), .hardwareDecoding = "no"});
    return engine;
}

class PlaybackScreenTest : public ::testing::Test {
protected:
    // Every test streams the generated sample, so a failed generation stops each test before any
    // window is built.
    void SetUp() override { ASSERT_FALSE(testMediaPath().isEmpty()); }
    void TearDown() override
    {
        // The window goes first, so its players are released before the wait for their disposal.
        window.reset();
        waitForPlayerDisposals();
    }

    // The screen in a shown window, on a stream of the test server.
    QQuickItem* show(const QByteArray& body)
    {
        // Starts from a known input mode, with keyboard and game-pad navigation both off, whatever
        // an earlier test left behind.
        watchInputMode();
        InputMode::instance()->setKeyboardNavigation(false);
        InputMode::instance()->setGamepadNavigation(false);
        configureQmlEngine(engine);
        const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Olva\n"
                                  "Window { width: 960; height: 540\n" + body + "\n}\n";
        QQmlComponent component(&engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/test/Player.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        // This check is non-fatal because gtest's fatal assertions need a void function; the null
        // return below lets the caller's ASSERT stop the test.
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
        if (!window)
            return nullptr;
        window->show();
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window->findChild<QQuickItem*>(QStringLiteral("screen"));
    }

    // path + 1 skips the leading slash before the path is appended to the server's base URL.
    QByteArray url(const char* path) const { return (server.baseUrl() + QString::fromLatin1(path + 1)).toUtf8(); }

    QByteArray screenQml(const char* path, const char* kind, const QByteArray& extra = {}) const
    {
        // kind sets the item kind, for example MOVIE or LIVE, and extra is pasted in as further
        // property lines before the closing brace.
        return "PlaybackScreen { objectName: 'screen'; anchors.fill: parent\n"
               "  item: ({id: 'item-1', playlistId: 'p1', title: 'Sample', subtitle: 'Pilot', kind: '" +
               QByteArray(kind) + "'})\n  streamUrl: '" + url(path) + "'\n" + extra + "}";
    }

    // A press and a release, for any key (media and channel keys have no character).
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(key, modifiers);
        release(key, modifiers);
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        // The event is delivered synchronously to the window with no text; repeat marks it as the
        // auto-repeat of a held key.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(window.get(), &event);
    }
    void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(window.get(), &event);
    }

    static PlaybackController* controllerOf(QQuickItem* screen)
    {
        // The screen exposes its controller through its player property; the result is null when
        // that property holds no PlaybackController.
        return screen->property("player").value<PlaybackController*>();
    }

    // Declared first, so it is built before every member below and outlives them all.
    PlaybackEngineScope scope{drawingEngine()};
    StreamRoutes routes{testMediaPath()};
    // Every request is answered by the routes built for the test media.
    HttpTestServer server{[this](const ServedRequest& r) { return routes.answer(r); }};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(PlaybackScreenTest, KeysDriveThePlayerAndBackLeaves)
{
    QQuickItem* screen = show(screenQml("/media.mkv", "MOVIE"));
    ASSERT_NE(screen, nullptr);
    PlaybackController* player = controllerOf(screen);
    ASSERT_NE(player, nullptr);
    // A running clock and a known duration together show that the stream has opened.
    ASSERT_TRUE(processEventsUntil([&] { return player->playing() && player->duration() > 0; }, playerWaitMs));
    auto* video = window->findChild<QQuickItem*>(QStringLiteral("playbackVideo"));
    // More than one rendered frame shows the software renderer is really drawing into the window.
    ASSERT_TRUE(processEventsUntil([&] { return video->property("framesRendered").toInt() > 1; }, playerWaitMs));
    auto* view = qobject_cast<VideoView*>(video);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->keepsScreenAwake()) << "the screen saver waits while the title plays";

    // Gives the screen's root the focus, so the keys reach the player shortcuts rather than a
    // control.
    QMetaObject::invokeMethod(screen, "focusRoot");
    key(Qt::Key_K);
    ASSERT_TRUE(processEventsUntil([&] { return !player->playing(); }, playerWaitMs)) << "K pauses";
    EXPECT_TRUE(processEventsUntil([&] { return !view->keepsScreenAwake(); }, 2000)) << "and only then";
    key(Qt::Key_L);
    EXPECT_TRUE(processEventsUntil([&] { return player->position() > 3000; }, playerWaitMs)) << "L seeks ahead";
    key(Qt::Key_J);
    EXPECT_TRUE(processEventsUntil([&] { return player->position() < 1000; }, playerWaitMs)) << "J seeks back";
    key(Qt::Key_Space);
    EXPECT_TRUE(processEventsUntil([&] { return player->playing(); }, playerWaitMs))
        << "Space toggles while no control has focus";
    EXPECT_TRUE(processEventsUntil([&] { return view->keepsScreenAwake(); }, 2000));

    // Hidden controls: the first arrow only reveals them.
    player->hideControls();
    // While the controls are hidden, the root keeps the focus. The first press only shows the
    // controls, its auto-repeat starts no scrub, and the release leaves no key marked as held
    // (-1).
    EXPECT_TRUE(screen->property("rootFocused").toBool());
    press(Qt::Key_Right);
    EXPECT_TRUE(player->controlsVisible()) << qPrintable(window->activeFocusItem()->objectName());
    press(Qt::Key_Right, Qt::NoModifier, true);
    EXPECT_FALSE(player->scrubbing()) << "its repeats do nothing else";
    release(Qt::Key_Right);
    EXPECT_EQ(screen->property("heldKey").toInt(), -1);

    QSignalSpy leave(screen, SIGNAL(leave()));
    QSignalSpy fullScreen(screen, SIGNAL(fullScreenRequested(bool)));
    // F asks once for full screen, and Escape leaves the screen once.
    key(Qt::Key_F);
    EXPECT_EQ(fullScreen.count(), 1);
    key(Qt::Key_Escape);
    EXPECT_EQ(leave.count(), 1);
}

TEST_F(PlaybackScreenTest, ChannelKeysAskForTheNextChannelOnlyWhenThereIsOne)
{
    // This is a live item with channel changes allowed: PageUp gives +1, while PageDown and
    // MediaPrevious give -1.
    QQuickItem* screen = show(screenQml("/media.mkv", "LIVE", "canChangeChannel: true"));
    ASSERT_NE(screen, nullptr);
    QSignalSpy steps(screen, SIGNAL(channelStep(int)));
    QMetaObject::invokeMethod(screen, "focusRoot");
    key(Qt::Key_PageUp);
    key(Qt::Key_PageDown);
    key(Qt::Key_ChannelUp);
    key(Qt::Key_MediaPrevious); // the game pad's left shoulder
    ASSERT_EQ(steps.count(), 4);
    EXPECT_EQ(steps[0][0].toInt(), 1);
    EXPECT_EQ(steps[1][0].toInt(), -1);
    EXPECT_EQ(steps[3][0].toInt(), -1);
    // With no other channel available, the same keys emit nothing and the count stays at 4.
    screen->setProperty("canChangeChannel", false);
    key(Qt::Key_PageUp);
    key(Qt::Key_MediaNext);
    EXPECT_EQ(steps.count(), 4);
}

TEST_F(PlaybackScreenTest, ABadStreamShowsTheFailureCardAndBackLeaves)
{
    // The server's page.html is not media, so the open fails and the failure card must appear; 30
    // s leaves room for the screen's own waits.
    QQuickItem* screen = show(screenQml("/page.html", "MOVIE"));
    ASSERT_NE(screen, nullptr);
    PlaybackController* player = controllerOf(screen);
    player->setTimings({}); // too late to matter: the screen already started with the real waits
    auto* card = window->findChild<QQuickItem*>(QStringLiteral("failureCard"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return card->isVisible(); }, 30000));
    auto* view = window->findChild<VideoView*>(QStringLiteral("playbackVideo"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->keepsScreenAwake()) << "nothing plays behind the failure card";
    auto* retry = window->findChild<QQuickItem*>(QStringLiteral("retryButton"));
    EXPECT_TRUE(processEventsUntil([&] { return retry->hasActiveFocus(); }, 2000)) << "Retry takes the focus";
    QSignalSpy leave(screen, SIGNAL(leave()));
    key(Qt::Key_Escape);
    EXPECT_EQ(leave.count(), 1);
}

TEST_F(PlaybackScreenTest, ThePreviewShowsTheLastChannelOnly)
{
    // Here LivePreview itself is the root item, under the objectName that show() looks up.
    QQuickItem* root = show("LivePreview { objectName: 'screen'; width: 480; height: 270\n"
                            "  item: ({id: 'c1', title: 'One', kind: 'LIVE'})\n  streamUrl: '" + url("/media.mkv") + "' }");
    ASSERT_NE(root, nullptr);
    auto* preview = root->property("controller").value<LivePreviewController*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return preview->state() == "playing" && preview->hasPlayed(); }, playerWaitMs));

    // Quick channel changes: one session, the last channel's.
    PlaybackSession* first = preview->session();
    // Four property changes in a row without running the event loop, passing through a broken
    // stream and ending on the last channel's good one.
    root->setProperty("item", QVariantMap{{"id", "c2"}, {"title", "Two"}, {"kind", "LIVE"}});
    root->setProperty("streamUrl", QString::fromUtf8(url("/page.html")));
    root->setProperty("item", QVariantMap{{"id", "c3"}, {"title", "Three"}, {"kind", "LIVE"}});
    root->setProperty("streamUrl", QString::fromUtf8(url("/media.mkv")));
    EXPECT_NE(preview->session(), first);
    EXPECT_EQ(window->findChildren<PlaybackSession*>().size(), 0) << "sessions are not QML children";
    ASSERT_TRUE(processEventsUntil([&] { return preview->state() == "playing"; }, playerWaitMs));

    // Turning the preview off drops its session at once and returns it to idle.
    root->setProperty("active", false);
    EXPECT_EQ(preview->session(), nullptr);
    EXPECT_EQ(preview->state(), "idle");
}

} // namespace
