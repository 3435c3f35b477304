// The desktop's media widget over a private session bus, following a playback screen's controller
// on generated media: what it shows, and its buttons doing what the screen's own keys do.

#include "mpris_widget.h"
#include "player/engine.h"
#include "player/now_playing.h"
#include "player/playback_controller.h"
#include "player/playback_session.h"
#include "support/event_loop.h"
#include "support/headless_player.h"
#include "support/private_session_bus.h"
#include "support/test_media.h"
#include "ui/desktop/mpris_playback_link.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The player interface name used for every call and property read on the widget below.
const QString player = MediaWidget::playerInterface();

class MprisPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both are asserted first because without a bus or generated media every later step would
        // fail in a less telling way.
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_FALSE(testMediaPath().isEmpty()) << "ffmpeg could not generate the test media";
        // The raise callback only counts calls, so the Raise check can read raises.
        service.emplace(QDBusConnection::connectToBus(bus.address(), "olva-mpris-link"),
                        MprisPlaybackLink::actions([this] { ++raises; }, [] {}));
        ASSERT_TRUE(service->registerOnBus());
        // The link is built only after the service is registered, and wraps it.
        link.emplace(*service);
    }
    void TearDown() override
    {
        // Torn down in the reverse of the order they were built: screen, then link, then service.
        screen.reset();
        link.reset();
        service.reset();
        // Named connections outlive the fixture; the next test's bus is another daemon.
        QDBusConnection::disconnectFromBus(QStringLiteral("olva-mpris-link"));
        QDBusConnection::disconnectFromBus(QStringLiteral("olva-mpris-desktop"));
        // Lets the players from this test finish disposing before the next test starts its own.
        waitForPlayerDisposals();
    }

    // A playback screen's controller, as the screen configures it.
    PlaybackController& show(const char* kind, bool hasNext, bool hasPrevious, bool channels)
    {
        // Replaces any earlier controller, so each call shows exactly one screen.
        screen = std::make_unique<PlaybackController>();
        screen->setItem({{"id", "item-7"}, {"playlistId", "p1"}, {"title", "Pilot"}, {"subtitle", "The Show"},
                         {"artworkUrl", "http://127.0.0.1/poster.jpg"}, {"kind", kind}});
        screen->setStreamUrl(testMediaPath());
        screen->setHasNext(hasNext);
        screen->setHasPrevious(hasPrevious);
        screen->setCanChangeChannel(channels);
        screen->start();
        // Waiting for a moving position, not only for playing, ensures media is actually running
        // before the widget is queried.
        EXPECT_TRUE(processEventsUntil([&] { return screen->playing() && screen->position() > 0; }, playerWaitMs));
        return *screen;
    }

    // Members initialise in declaration order: the engine scope comes first and goes last, and bus
    // precedes widget because the widget's connection uses bus.address().
    PlaybackEngineScope scope{headlessPlaybackEngine()};
    PrivateSessionBus bus;
    MediaWidget widget{QDBusConnection::connectToBus(bus.address(), "olva-mpris-desktop")};
    std::optional<MprisService> service;
    std::optional<MprisPlaybackLink> link;
    std::unique_ptr<PlaybackController> screen;
    int raises = 0;
};

TEST_F(MprisPlaybackTest, TheWidgetFollowsTheScreenAndActsThroughIt)
{
    // Before any screen starts there is nothing to play.
    EXPECT_EQ(widget.get("PlaybackStatus").toString(), "Stopped");
    auto& c = show("EPISODE", true, false, false);
    // Starting a screen registers its controller as the one NowPlaying reports, which is what the
    // widget follows.
    EXPECT_EQ(NowPlaying::instance().controller(), &c);
    EXPECT_EQ(widget.get("PlaybackStatus").toString(), "Playing");
    const QVariantMap metadata = widget.metadata();
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Pilot");
    EXPECT_EQ(metadata.value("xesam:album").toString(), "The Show");
    EXPECT_EQ(metadata.value("mpris:artUrl").toString(), "http://127.0.0.1/poster.jpg");
    EXPECT_TRUE(widget.get("CanGoNext").toBool());
    EXPECT_FALSE(widget.get("CanGoPrevious").toBool());

    // the screen's own pause: the next reopen stays paused too
    widget.call(player, "PlayPause");
    ASSERT_TRUE(processEventsUntil([&] { return !c.playing(); }, playerWaitMs));
    EXPECT_EQ(widget.get("PlaybackStatus").toString(), "Paused");
    widget.call(player, "Play");
    ASSERT_TRUE(processEventsUntil([&] { return c.playing(); }, playerWaitMs));

    // a speed from the widget is stored like one chosen on the screen
    QSignalSpy edits(&c, &PlaybackController::preferencesEdited);
    widget.set("Rate", 1.3);
    ASSERT_EQ(edits.count(), 1);
    // The widget asks for 1.3 but the edit carries 1.25, so a rate from the widget is stored as
    // one of the screen's speeds, not as given.
    EXPECT_EQ(edits[0][0].toMap(), (QVariantMap{{"speed", 1.25}}));

    // a previous episode appearing while the title plays is offered at once
    c.setHasPrevious(true);
    // A longer wait than playerWaitMs, since the change has to reach the widget over the bus.
    EXPECT_TRUE(processEventsUntil([&] { return widget.get("CanGoPrevious").toBool(); }, 10000));

    QSignalSpy next(&c, &PlaybackController::nextRequested);
    QSignalSpy previous(&c, &PlaybackController::previousRequested);
    QSignalSpy leave(&c, &PlaybackController::leaveRequested);
    widget.call(player, "Next");
    widget.call(player, "Previous");
    widget.call(player, "Stop");
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(previous.count(), 1);
    EXPECT_EQ(leave.count(), 1);
    // Raise belongs to the root interface rather than the player interface, and ends in the
    // fixture's counting callback.
    widget.call("org.mpris.MediaPlayer2", "Raise");
    EXPECT_EQ(raises, 1);

    // the screen goes away: nothing plays
    c.close();
    EXPECT_EQ(NowPlaying::instance().controller(), nullptr);
    // With no controller left, the widget falls back to Stopped and offers no next.
    EXPECT_EQ(widget.get("PlaybackStatus").toString(), "Stopped");
    EXPECT_FALSE(widget.get("CanGoNext").toBool());
}

TEST_F(MprisPlaybackTest, NextAndPreviousStepAsTheScreensKeysDo)
{
    const struct {
        const char* name;
        const char* kind;
        bool hasNext, hasPrevious, channels;
        // channelSteps, nexts and previouses are how many of each signal one Next and one Previous
        // from the widget should produce.
        int channelSteps, nexts, previouses;
    } cases[] = {
        {"live channel that can switch", "LIVE", false, false, true, 2, 0, 0},
        {"live channel alone", "LIVE", false, false, false, 0, 0, 0},
        {"episode between two", "EPISODE", true, true, false, 0, 1, 1},
        {"last episode", "EPISODE", false, true, false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& shown = show(c.kind, c.hasNext, c.hasPrevious, c.channels);
        // Next is offered when the screen can switch channels or has a next episode; channel
        // switching alone is enough.
        EXPECT_EQ(widget.get("CanGoNext").toBool(), c.channels || c.hasNext);
        EXPECT_EQ(widget.get("CanGoPrevious").toBool(), c.channels || c.hasPrevious);
        // Seeking is offered for everything but live channels.
        EXPECT_EQ(widget.get("CanSeek").toBool(), QString::fromLatin1(c.kind) != "LIVE");
        QSignalSpy steps(&shown, &PlaybackController::channelStepRequested);
        QSignalSpy next(&shown, &PlaybackController::nextRequested);
        QSignalSpy previous(&shown, &PlaybackController::previousRequested);
        widget.call(player, "Next");
        widget.call(player, "Previous");
        EXPECT_EQ(steps.count(), c.channelSteps);
        // On a live channel Next steps by +1 and Previous by -1, in the order the calls were made.
        if (c.channelSteps == 2) {
            EXPECT_EQ(steps[0][0].toInt(), 1);
            EXPECT_EQ(steps[1][0].toInt(), -1);
        }
        EXPECT_EQ(next.count(), c.nexts);
        EXPECT_EQ(previous.count(), c.previouses);
        // Each case drops its screen and waits for its player to go before the next case shows
        // another.
        screen.reset();
        waitForPlayerDisposals();
    }
}

} // namespace
