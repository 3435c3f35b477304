/*
 * Exercises PlaybackSession on a headless libmpv engine, both on the generated sample file and on
 * a local HTTP server that serves it. The tests check the reported state, track selection, option
 * setup and each way an open can fail. Most tests take a session already configured through
 * openReady(), open a URL, then poll with processEventsUntil, because state arrives through mpv
 * events on the event loop. Some reach past the session to the raw mpv handle, to read a property,
 * lower a timeout or send a command directly, and compare the outcome with what the session did.
 * Player shutdown finishes asynchronously, so disposals are awaited before the suite ends.
 */
#include "player/engine.h"
#include "player/mpv_command.h"
#include "player/mpv_player.h"
#include "player/playback_session.h"
#include "player/playback_tracks.h"
#include "support/event_loop.h"
#include "support/headless_player.h"
#include "support/fake/http_server.h"
#include "support/test_media.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>
#include <mpv/client.h>

namespace {

// 1 << 24 becomes the demuxer byte limit, and reconnect adds the stream reconnect options, as the
// readiness test reads back. The call then blocks until the configuration replies are in.
std::unique_ptr<PlaybackSession> openReady(bool reconnect = false)
{
    auto session = headlessPlaybackEngine().open(1 << 24, reconnect, QStringLiteral("Sample"));
    EXPECT_TRUE(runTask(session->waitReady()));
    return session;
}

QString property(PlaybackSession& session, const char* name)
{
    // Reads the property as text straight from the mpv handle; the string comes from mpv's
    // allocator, hence mpv_free afterwards.
    char* value = mpv_get_property_string(session.player()->handle(), name);
    const QString text = QString::fromUtf8(value);
    mpv_free(value);
    return text;
}

class PlaybackSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        media = testMediaPath();
        ASSERT_FALSE(media.isEmpty()) << "ffmpeg could not generate the test media";
        // Serves the sample at /sample.mkv; the server below answers any other path with 404.
        routes.insert(QStringLiteral("/sample.mkv"), ServerReply::file(media, "video/x-matroska"));
    }
    // Runs once after the whole suite, since sessions are destroyed inside tests while their
    // players may still be shutting down.
    static void TearDownTestSuite() { waitForPlayerDisposals(); }

    // "/sample.mkv" -> "http://127.0.0.1:<port>/sample.mkv"
    QString url(const char* path) const { return server.baseUrl() + QString::fromLatin1(path + 1); }

    QString media;
    QHash<QString, ServerReply> routes;
    HttpTestServer server{[this](const ServedRequest& request) { return routes.value(request.path, ServerReply::error(404)); }};
};

// Opens the media, checks what the session reports while it plays, pauses, seeks and reaches the end.
void expectFullPlayback(PlaybackSession& session, const QString& url)
{
    QSignalSpy errors(&session, &PlaybackSession::errorOccurred);
    session.open(url);
    ASSERT_TRUE(processEventsUntil([&] { return session.duration() > 0 && session.playing(); }, playerWaitMs));
    // The sample is about 4 s long, with two audio tracks and one English subtitle track.
    EXPECT_NEAR(double(session.duration()), 4000.0, 100.0);

    ASSERT_TRUE(processEventsUntil([&] { return session.audioTracks().size() == 2; }, playerWaitMs));
    const auto& audio = session.audioTracks();
    EXPECT_EQ(audio[0].language, "eng");
    EXPECT_EQ(audio[0].title, "English");
    EXPECT_EQ(audio[1].language, "deu");
    // An unknown channel count becomes 0 here and fails the check.
    EXPECT_GE(audio[0].channels.value_or(0), 1);
    ASSERT_EQ(session.subtitleTracks().size(), 1);
    EXPECT_EQ(session.subtitleTracks()[0].language, "eng");
    // mpv announces the selected track after the track list; under load the two arrive apart
    EXPECT_TRUE(processEventsUntil([&] { return session.audioTrack() == audio[0].id; }, playerWaitMs))
        << session.audioTrack().toStdString();

    ASSERT_TRUE(processEventsUntil([&] { return session.position() > 300; }, playerWaitMs));

    session.pause();
    ASSERT_TRUE(processEventsUntil([&] { return !session.playing(); }, playerWaitMs));
    const qint64 pausedAt = session.position();
    // A condition that is never true just runs the event loop for 300 ms, long enough for a moving
    // position to show.
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(session.position(), pausedAt);

    session.seek(2500);
    ASSERT_TRUE(processEventsUntil([&] { return std::abs(session.position() - 2500) < 100; }, playerWaitMs));
    // Seeking leaves a paused session paused.
    EXPECT_FALSE(session.playing());

    // From 3.7 s, the 4 s sample ends shortly after play().
    session.seek(3700);
    session.play();
    ASSERT_TRUE(processEventsUntil([&] { return session.completed(); }, playerWaitMs));
    EXPECT_FALSE(session.playing()) << "the end stays on screen, paused";
    session.seek(1000);
    EXPECT_FALSE(session.completed()) << "a seek clears the end";
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(PlaybackSessionTest, PlaysALocalFile)
{
    auto session = openReady();
    expectFullPlayback(*session, media);
}

TEST_F(PlaybackSessionTest, PlaysAnHttpStream)
{
    // With reconnect on, as for network streams; afterwards the server must have seen requests.
    auto session = openReady(true);
    expectFullPlayback(*session, url("/sample.mkv"));
    EXPECT_GT(server.requests().size(), 0u);
    EXPECT_GT(session->buffer(), 0) << "a network stream reports how far it is buffered";
}

TEST_F(PlaybackSessionTest, OpensPausedAtAStartPosition)
{
    auto session = openReady();
    // Starts at 2000 ms with playing off. The position reaches 1900 once loaded, and 300 more ms
    // of events show it stays paused near 2000.
    session->open(media, 2000, false);
    ASSERT_TRUE(
        processEventsUntil([&] { return session->duration() > 0 && session->position() >= 1900; }, playerWaitMs));
    processEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(session->playing());
    EXPECT_NEAR(double(session->position()), 2000.0, 100.0);
}

TEST_F(PlaybackSessionTest, MediaOpenedBeforeReadyWaitsForTheConfiguration)
{
    // Not waited on: the open goes in before the configuration replies arrive, so the session must
    // hold it until it is ready.
    auto session = headlessPlaybackEngine().open(1 << 24, true, QStringLiteral("Sample"));
    EXPECT_FALSE(session->isReady());
    session->open(media);
    ASSERT_TRUE(processEventsUntil([&] { return session->playing(); }, playerWaitMs));
    EXPECT_TRUE(session->isReady());
    // The values read back show the configuration: a 20 s network timeout, the reconnect options
    // because reconnect was asked for, the 1 << 24 byte buffer and the given title.
    EXPECT_EQ(property(*session, "network-timeout"), "20.000000");
    EXPECT_EQ(property(*session, "stream-lavf-o"), "reconnect=1,reconnect_streamed=1,reconnect_delay_max=4");
    EXPECT_EQ(property(*session, "demuxer-max-bytes"), QString::number(1 << 24));
    EXPECT_EQ(property(*session, "media-title"), "Sample");
}

TEST_F(PlaybackSessionTest, SelectsTracksByPreferredLanguage)
{
    auto session = openReady();
    session->open(media);
    ASSERT_TRUE(processEventsUntil([&] { return session->audioTracks().size() == 2; }, playerWaitMs));

    // ger finds the track tagged deu, the second one.
    const auto german = preferredAudioTrack(session->audioTracks(), QStringLiteral("ger"));
    ASSERT_TRUE(german);
    EXPECT_EQ(*german, session->audioTracks()[1].id);
    session->setAudioTrack(*german);
    ASSERT_TRUE(processEventsUntil([&] { return session->audioTrack() == *german; }, playerWaitMs));

    // With no stored preference, the device language en picks the English subtitles.
    const auto english = preferredSubtitleTrack(session->subtitleTracks(), std::nullopt, QStringLiteral("en"));
    ASSERT_TRUE(english);
    session->setSubtitleTrack(*english);
    ASSERT_TRUE(processEventsUntil([&] { return session->subtitleTrack() == *english; }, playerWaitMs));
    EXPECT_TRUE(processEventsUntil([&] { return session->subtitleText() == "Hello from the subtitles"; }, playerWaitMs))
        << "subtitle lines are reported for the view to draw";

    // no turns the subtitles off and clears the current line.
    session->setSubtitleTrack(QStringLiteral("no"));
    ASSERT_TRUE(processEventsUntil([&] { return session->subtitleTrack() == "no"; }, playerWaitMs));
    EXPECT_TRUE(processEventsUntil([&] { return session->subtitleText().isEmpty(); }, playerWaitMs));
}

TEST_F(PlaybackSessionTest, RateAndVolume)
{
    auto session = openReady();
    session->setRate(1.5);
    // A zero rate is ignored, leaving 1.5. The speed is read only after the volume, set after both
    // rate calls, has taken effect.
    session->setRate(0);
    session->setVolume(0);
    ASSERT_TRUE(processEventsUntil([&] { return property(*session, "volume") == "0.000000"; }, playerWaitMs));
    EXPECT_EQ(property(*session, "speed"), "1.500000");
    session->setVolume(100);
    ASSERT_TRUE(processEventsUntil([&] { return property(*session, "volume") == "100.000000"; }, playerWaitMs));
}

TEST_F(PlaybackSessionTest, AStreamThatCannotOpenReportsAFailure)
{
    QByteArray garbage(256 * 1024, Qt::Uninitialized);
    // Seeded, so the garbage bytes are the same on every run.
    QRandomGenerator generator(7);
    for (char& byte : garbage)
        byte = char(generator.bounded(256));
    ServerReply garbageReply = ServerReply::text(garbage, "video/mp2t");
    garbageReply.ranges = true;
    routes.insert(QStringLiteral("/garbage.ts"), garbageReply);
    quint16 closedPort;
    {
        // The probe listens on a free port and closes at the end of the block, leaving a port
        // where the connection is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    const struct {
        const char* name;
        QString url;
    } cases[] = {
        {"not found", url("/missing.mkv")},
        {"connection refused", QStringLiteral("http://127.0.0.1:%1/sample.mkv").arg(closedPort)},
        {"garbage bytes", url("/garbage.ts")},
        {"missing file", missingMediaPath()},
        {"protocol not allowed", QStringLiteral("ftp://127.0.0.1:%1/sample.mkv").arg(closedPort)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh session, so one failure cannot carry over into the next.
        auto session = openReady();
        QSignalSpy errors(session.get(), &PlaybackSession::errorOccurred);
        session->open(c.url);
        ASSERT_TRUE(processEventsUntil([&] { return errors.count() > 0; }, playerWaitMs));
        // The error must carry a message.
        EXPECT_FALSE(errors.first().first().toString().isEmpty());
        EXPECT_FALSE(session->playing());
    }
}

TEST_F(PlaybackSessionTest, OpensOnlyUrlsOfTheStreamProtocols)
{
    // Every refused URL names the playable test media through a scheme libmpv opens by itself, outside the
    // demuxer's protocol whitelist: only the session's own check stands in its way.
    const struct {
        const char* name;
        QString url;
        bool allowed;
    } cases[] = {
        {"local path", media, true},
        {"file URL", QUrl::fromLocalFile(media).toString(), true},
        {"http", url("/sample.mkv"), true},
        {"edit list", QStringLiteral("edl://") + media, false},
        {"forced demuxer", QStringLiteral("lavf://") + media, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = openReady();
        QSignalSpy errors(session.get(), &PlaybackSession::errorOccurred);
        session->open(c.url);
        if (c.allowed) {
            EXPECT_TRUE(
                processEventsUntil([&] { return session->playing() && session->duration() > 0; }, playerWaitMs));
            EXPECT_EQ(errors.count(), 0);
            continue;
        }
        ASSERT_TRUE(processEventsUntil([&] { return errors.count() > 0; }, playerWaitMs));
        EXPECT_FALSE(errors.first().first().toString().isEmpty());
        processEventsUntil([] { return false; }, 300);
        EXPECT_FALSE(session->playing());
        EXPECT_EQ(session->duration(), 0) << "nothing was opened";

        // The same URL handed straight to libmpv plays.
        ASSERT_EQ(MpvCommand("loadfile").arg("url", c.url.toUtf8()).sendAsync(session->player()->handle(), 0), 0);
        EXPECT_TRUE(processEventsUntil([&] { return session->duration() > 0; }, playerWaitMs));
    }
}

TEST_F(PlaybackSessionTest, AnOpenThePlayerRefusesIsAFailure)
{
    auto session = openReady();
    // libmpv holds a bounded number of unanswered requests and refuses the next: a burst of seeks before
    // the event loop runs again fills it, so the open that follows is refused.
    for (int i = 0; i < 1000; ++i)
        session->seek(i);
    QSignalSpy errors(session.get(), &PlaybackSession::errorOccurred);
    // Opens at 2000 ms and plays. Exactly one error is expected for the refused open, with nothing
    // playing.
    session->open(media, 2000, true);
    ASSERT_TRUE(processEventsUntil([&] { return errors.count() > 0; }, playerWaitMs));
    EXPECT_FALSE(errors.first().first().toString().isEmpty());
    processEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(session->playing());
    EXPECT_EQ(errors.count(), 1);

    // Once the replies are read the session opens media again.
    session->open(media, 2000, true);
    // A position of at least 1900 shows the start position was honored this time.
    EXPECT_TRUE(processEventsUntil([&] { return session->playing() && session->position() >= 1900; }, playerWaitMs));
}

TEST_F(PlaybackSessionTest, APlayerThatQuitIsAFailureAndRefusesLaterOpens)
{
    auto session = openReady();
    session->open(media);
    ASSERT_TRUE(processEventsUntil([&] { return session->playing(); }, playerWaitMs));
    QSignalSpy errors(session.get(), &PlaybackSession::errorOccurred);
    // quit goes straight to mpv, without going through the session.
    ASSERT_EQ(MpvCommand("quit").sendAsync(session->player()->handle(), 0), 0);
    ASSERT_TRUE(processEventsUntil([&] { return errors.count() > 0; }, playerWaitMs));
    EXPECT_FALSE(session->playing());

    // the core still takes a loadfile after quitting and silently does nothing with it
    session->open(media);
    // The later open raises its own error, so the count passes 1.
    ASSERT_TRUE(processEventsUntil([&] { return errors.count() > 1; }, playerWaitMs));
    EXPECT_FALSE(session->playing());
}

TEST_F(PlaybackSessionTest, AServerThatNeverAnswersTimesOut)
{
    QTcpServer silent; // takes connections and never says a word
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto session = openReady();
    // The engine allows 20 s; a shorter limit keeps the test quick on the same path.
    mpv_set_property_string(session->player()->handle(), "network-timeout", "2");
    QSignalSpy errors(session.get(), &PlaybackSession::errorOccurred);
    session->open(QStringLiteral("http://127.0.0.1:%1/live.ts").arg(silent.serverPort()));
    EXPECT_TRUE(processEventsUntil([&] { return errors.count() > 0; }, playerWaitMs));
    EXPECT_FALSE(session->playing());
}

TEST_F(PlaybackSessionTest, ASessionDisposedWhilePlayingStopsCleanly)
{
    // Five rounds, each destroying a session at the end of its iteration while it still streams
    // over HTTP.
    for (int i = 0; i < 5; ++i) {
        auto session = openReady();
        session->open(url("/sample.mkv"));
        ASSERT_TRUE(processEventsUntil([&] { return session->playing(); }, playerWaitMs)) << "round " << i;
    }
    // Waits for all five players to finish shutting down before the test ends.
    waitForPlayerDisposals();
}

TEST(PlaybackSessionReadiness, AWaitEndsWithFalseWhenTheSessionIsClosedFirst)
{
    // Opened without waiting, so readiness is still pending when the wait begins.
    auto session = headlessPlaybackEngine().open(1 << 24, false, QStringLiteral("Sample"));
    ASSERT_FALSE(session->isReady()) << "the configuration replies arrive through the event loop";
    std::optional<bool> outcome;
    // A captureless lambda taking pointers: parameters are copied into the coroutine frame, so the
    // wait does not depend on the lambda object.
    auto waiting = [](PlaybackSession* waited, std::optional<bool>* out) -> QCoro::Task<void> {
        *out = co_await waited->waitReady();
    };
    // The returned task is not kept; the test follows the result through outcome alone.
    waiting(session.get(), &outcome);
    // Destroying the session before its configuration replies arrive must end the wait with false
    // rather than leave it pending.
    session.reset();
    EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome, std::optional<bool>(false));
    waitForPlayerDisposals();
}

} // namespace
