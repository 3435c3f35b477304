// The desktop's media widget and media keys reach OLVA over a private session bus, as a desktop
// shell would, while a real player plays generated media.

#include "ui/desktop/mpris_service.h"

#include "mpris_widget.h"

#include "player/mpv_player.h"
#include "player/playback_session.h"
#include "support/event_loop.h"
#include "support/headless_player.h"
#include "support/private_session_bus.h"
#include "support/test_media.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <optional>

namespace {

// The MPRIS player interface name, used both to connect to its Seeked signal and as the interface
// of playback calls; MediaWidget::playerInterface() returns the same string for property reads and
// writes.
const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Records the property changes the service announces.
class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    // One map per PropertiesChanged signal, in arrival order, holding only the properties that
    // signal carried.
    QList<QVariantMap> changes;
    // Positions carried by Seeked signals, in microseconds as MPRIS sends them; a SetPosition to
    // 2'500'000 is expected to show up here as 2'500'000.
    QList<qlonglong> seeks;
    // True once any recorded change set the property to exactly this value, so a test can wait for
    // a state that was passed through even if later signals changed it again; the name with
    // another value does not count.
    bool saw(const QString& name, const QVariant& value) const
    {
        for (const auto& change : changes)
            if (change.contains(name) && change.value(name) == value)
                return true;
        return false;
    }
public slots:
    // The interface name and the invalidated list are dropped, so changes announced on any
    // interface land in the same list.
    void propertiesChanged(const QString&, const QVariantMap& changed, const QStringList&) { changes.append(changed); }
    void seeked(qlonglong position) { seeks.append(position); }
};

// Reads an mpv property straight from the player's handle, not through the service, so a test
// checks what the player really does; the string mpv allocates is copied into a QString before
// mpv_free releases it.
QString mpvProperty(PlaybackSession& session, const char* name)
{
    char* value = mpv_get_property_string(session.player()->handle(), name);
    const QString text = QString::fromUtf8(value);
    mpv_free(value);
    return text;
}

// Each test gets its own bus daemon, a desktop connection with a MediaWidget on it, and an
// MprisService on a separate connection named "olva-mpris". Members are built in declaration
// order, so bus must come before desktop, which connects to bus.address().
class MprisServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Failing here stops the test before the service exists, so a missing daemon or media
        // shows as this message rather than as later timeouts.
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_FALSE(testMediaPath().isEmpty()) << "ffmpeg could not generate the test media";
        // The actions only count requests; the lambdas capture this, so the counters are the
        // fixture's own.
        actions.next = [this] { ++nexts; };
        actions.previous = [this] { ++previouses; };
        actions.raise = [this] { ++raises; };
        // The service sits in an optional so it can be built after the actions are filled in and
        // destroyed in TearDown while its bus connection is still open.
        service.emplace(QDBusConnection::connectToBus(bus.address(), "olva-mpris"), actions);
        // Claims the service name on the private bus; the last test shows a second claim on the
        // same bus fails.
        ASSERT_TRUE(service->registerOnBus());
        // The desktop connection subscribes to the service's PropertiesChanged and Seeked signals,
        // as a shell would; the SLOT signatures must match the signal arguments or QtDBus refuses
        // the connection and the assertion fails.
        ASSERT_TRUE(desktop.connect(QString::fromLatin1(MprisService::serviceName),
                                    QString::fromLatin1(MprisService::objectPath), "org.freedesktop.DBus.Properties",
                                    "PropertiesChanged", &recorder,
                                    SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(desktop.connect(QString::fromLatin1(MprisService::serviceName),
                                    QString::fromLatin1(MprisService::objectPath), player, "Seeked", &recorder,
                                    SLOT(seeked(qlonglong))));
    }
    void TearDown() override
    {
        // The service goes first, before its named connection is dropped below.
        service.reset();
        // Named connections outlive the fixture; the next test's bus is another daemon.
        QDBusConnection::disconnectFromBus(QStringLiteral("olva-mpris"));
        QDBusConnection::disconnectFromBus(QStringLiteral("olva-desktop"));
    }
    static void TearDownTestSuite() { waitForPlayerDisposals(); }

    // Opens a headless session, waits until it is ready, makes the service follow it, and only
    // then opens the test media, so the service sees the session go from idle to playing. It
    // returns once the session plays with a known duration; the waits are EXPECTs, so a test still
    // gets the session if they time out.
    std::unique_ptr<PlaybackSession> playing(MprisTrack track)
    {
        auto session = headlessPlaybackEngine().open(1 << 24, false, QStringLiteral("Sample"));
        EXPECT_TRUE(runTask(session->waitReady()));
        // Following before the media opens means the status changes from the very start are
        // announced.
        service->follow(session.get(), std::move(track));
        session->open(testMediaPath());
        EXPECT_TRUE(processEventsUntil([&] { return session->playing() && session->duration() > 0; }, playerWaitMs));
        return session;
    }

    PrivateSessionBus bus;
    QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), "olva-desktop");
    MediaWidget widget{desktop};
    ChangeRecorder recorder;
    MprisActions actions;
    std::optional<MprisService> service;
    int nexts = 0;
    int previouses = 0;
    int raises = 0;
};

TEST_F(MprisServiceTest, PropertiesAndSignalsFollowAPlayingSession)
{
    EXPECT_EQ(widget.get("PlaybackStatus").toString(), "Stopped");
    EXPECT_FALSE(widget.get("CanPlay").toBool());

    // The first four fields give the track id, title, album and art URL checked below; with the
    // fifth false and the sixth true, CanGoPrevious is false and CanGoNext true. The seventh is
    // true only in the live-channel test.
    auto session = playing({"movie:42", "Sample", "Samples", "http://127.0.0.1/poster.jpg", false, true, false});
    // Waiting on the recorded signal rather than reading the property proves PropertiesChanged was
    // emitted.
    EXPECT_TRUE(processEventsUntil([&] { return recorder.saw("PlaybackStatus", "Playing"); }, 10000));
    EXPECT_EQ(widget.get("PlaybackStatus").toString(), "Playing");
    const QVariantMap metadata = widget.metadata();
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Sample");
    EXPECT_EQ(metadata.value("xesam:album").toString(), "Samples");
    EXPECT_EQ(metadata.value("mpris:artUrl").toString(), "http://127.0.0.1/poster.jpg");
    // mpris:length is in microseconds; the generated media lasts about 4 s, so 4'000'000 with
    // 100'000 either way.
    EXPECT_NEAR(metadata.value("mpris:length").toLongLong(), 4'000'000, 100'000);
    EXPECT_TRUE(widget.get("CanSeek").toBool());
    EXPECT_TRUE(widget.get("CanGoNext").toBool());
    EXPECT_FALSE(widget.get("CanGoPrevious").toBool());
    // session->position() counts milliseconds and the Position property microseconds: 200 ms
    // played means at least 200'000.
    ASSERT_TRUE(processEventsUntil([&] { return session->position() > 200; }, playerWaitMs));
    EXPECT_GE(widget.get("Position").toLongLong(), 200'000);

    // the raise request reaches the window's owner
    widget.call("org.mpris.MediaPlayer2", "Raise");
    EXPECT_EQ(raises, 1);

    // Dropping the session puts the service back into the state it had before any session:
    // Stopped, with CanPlay false.
    service->follow(nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return recorder.saw("PlaybackStatus", "Stopped"); }, 10000));
    EXPECT_FALSE(widget.get("CanPlay").toBool());
}

TEST_F(MprisServiceTest, PlayPauseSeekRateAndNextActOnTheSession)
{
    auto session = playing({"episode:7", "Pilot", "Show", "", false, true, false});
    // SetPosition names the track it means, so the current trackid is read from the metadata
    // first.
    const QDBusObjectPath track = widget.metadata().value("mpris:trackid").value<QDBusObjectPath>();
    ASSERT_FALSE(track.path().isEmpty());

    // PlayPause on a playing session pauses it; the session stays paused until Play below, so its
    // position does not drift during the checks that follow.
    widget.call(player, "PlayPause");
    ASSERT_TRUE(processEventsUntil([&] { return !session->playing(); }, playerWaitMs));
    EXPECT_EQ(widget.get("PlaybackStatus").toString(), "Paused");

    // 2'500'000 microseconds is 2500 ms on the session's clock, allowed 100 ms either way.
    widget.call(player, "SetPosition", {QVariant::fromValue(track), qlonglong(2'500'000)});
    EXPECT_TRUE(processEventsUntil([&] { return std::abs(session->position() - 2500) < 100; }, playerWaitMs));
    EXPECT_TRUE(processEventsUntil([&] { return recorder.seeks.contains(2'500'000); }, 10000));
    // a position meant for another title, or past the end, moves nothing
    widget.call(player, "SetPosition",
                {QVariant::fromValue(QDBusObjectPath("/app/olva/Olva/track/other")), qlonglong(500'000)});
    widget.call(player, "SetPosition", {QVariant::fromValue(track), qlonglong(60'000'000)});
    processEventsUntil([] { return false; }, 300);
    EXPECT_NEAR(double(session->position()), 2500.0, 100.0);

    // Seek is relative: minus 1'000'000 microseconds from 2500 ms lands near 1500 ms.
    widget.call(player, "Seek", {qlonglong(-1'000'000)});
    EXPECT_TRUE(processEventsUntil([&] { return std::abs(session->position() - 1500) < 100; }, playerWaitMs));

    // any rate becomes the nearest speed the player offers
    widget.set("Rate", 1.3);
    EXPECT_TRUE(processEventsUntil([&] { return mpvProperty(*session, "speed").startsWith("1.25"); }, 10000))
        << mpvProperty(*session, "speed").toStdString();
    // The Rate property reports the snapped speed, not the one that was asked for.
    EXPECT_DOUBLE_EQ(widget.get("Rate").toDouble(), 1.25);

    widget.call(player, "Play");
    EXPECT_TRUE(processEventsUntil([&] { return session->playing(); }, playerWaitMs));

    // Next reaches the actions once; Previous is refused because this track's fifth field is
    // false, so its counter stays at 0.
    widget.call(player, "Next");
    widget.call(player, "Previous"); // nothing before the first episode
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(previouses, 0);
}

// The seventh field marks a live channel: no seeking, no rate above 1.0 and no length in the
// metadata.
TEST_F(MprisServiceTest, ALiveChannelNeitherSeeksNorChangesSpeed)
{
    auto session = playing({"live:5", "News", "", "", true, true, true});
    EXPECT_FALSE(widget.get("CanSeek").toBool());
    EXPECT_DOUBLE_EQ(widget.get("MaximumRate").toDouble(), 1.0);
    EXPECT_FALSE(widget.metadata().contains("mpris:length"));
    // The session keeps playing through the 300 ms wait, so the position may advance a little; a
    // bound of 1000 ms separates that drift from a 2000 ms jump.
    const qint64 before = session->position();
    widget.call(player, "Seek", {qlonglong(2'000'000)});
    widget.set("Rate", 2.0);
    processEventsUntil([] { return false; }, 300);
    EXPECT_LT(session->position() - before, 1000);
    EXPECT_TRUE(mpvProperty(*session, "speed").startsWith("1.0")) << mpvProperty(*session, "speed").toStdString();
    // Unlike the episode, this track's fifth field is true, so Previous reaches the actions.
    widget.call(player, "Previous");
    EXPECT_EQ(previouses, 1);
}

TEST_F(MprisServiceTest, ASecondPlayerCannotTakeTheName)
{
    // A second service on its own connection and with empty actions tries to claim the name that
    // the fixture's service already holds on this bus.
    MprisService second(QDBusConnection::connectToBus(bus.address(), "olva-mpris-second"), {});
    EXPECT_FALSE(second.registerOnBus());
}

} // namespace

#include "mpris_service_test.moc"
