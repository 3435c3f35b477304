// olva-bench playback [SECONDS]: the playback screen's figures on generated 720p media served over HTTP
// by the fake provider.
//   first_frame_ms: from creating the screen to its first drawn video frame (median of 5), beside the
//     same URL opened on a bare session and video view ("baseline_first_frame_ms");
//   reconnect_ms: from the player noticing a dropped connection to a new frame after the reopen, with
//     the first reconnection delay it includes;
//   overlay: mpv's dropped and delayed frame counters over SECONDS (default 30) of playback with the
//     control overlay shown and with it hidden.
// Run it under a virtual display (xvfb-run, QT_QPA_PLATFORM=xcb) to draw through OpenGL; offscreen it
// uses the software renderer.

#include "bench_commands.h"
#include "player/engine.h"
#include "player/mpv_player.h"
#include "player/playback_controller.h"
#include "player/playback_session.h"
#include "player/video_view.h"
#include "support/event_loop.h"
#include "support/fake/http_server.h"
#include "support/fake/stream_routes.h"
#include "ui/qml_engine_setup.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <mpv/client.h>

// Registers the statically linked QML modules so that the inline "import Olva" in
// ScreenHost::create resolves.
Q_IMPORT_QML_PLUGIN(OlvaPlugin)
Q_IMPORT_QML_PLUGIN(Olva_PlaybackPlugin)

namespace {

// Upper bound in milliseconds for each wait on a first frame, on playback starting or on the
// picture returning. The reconnect run waits up to 60000 ms for the cut to be noticed.
constexpr int waitMs = 30000;

// Renders a 1280x720, 25 fps test pattern with a 440 Hz tone into an x264/AAC Matroska file inside
// dir. "-g 50" puts a keyframe every 2 s at 25 fps. The file lasts only as long as dir.
QString generate720p(const QTemporaryDir& dir, int seconds)
{
    const QString out = dir.filePath(QStringLiteral("bench-720p.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=duration=%1:size=1280x720:rate=25").arg(seconds), "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
                  "ultrafast", "-pix_fmt", "yuv420p", "-g", "50", "-c:a", "aac", out});
    // waitForFinished gives up after 300000 ms (5 minutes). A timeout, a failed start or a nonzero
    // exit all end the bench with BenchFailure.
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0)
        throw BenchFailure(QStringLiteral("ffmpeg could not generate the 720p media"));
    return out;
}

// Reads one of mpv's integer counters through the session's mpv handle into a 64-bit value that
// starts at 0.
qint64 mpvCount(PlaybackSession& session, const char* name)
{
    int64_t value = 0;
    mpv_get_property(session.player()->handle(), name, MPV_FORMAT_INT64, &value);
    return value;
}

// Takes the list by value, so sorting leaves the caller's list untouched. With 5 values it returns
// the third smallest, with an even count the upper of the two middle ones, and 0 when the list is
// empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Keeps one configured QQmlEngine for every screen it builds and attaches each screen to the
// window it was given, so it must not outlive that window. Callers delete the screens it returns.
class ScreenHost {
public:
    explicit ScreenHost(QQuickWindow& window) : window_(window) { configureQmlEngine(engine_); }

    // A playback screen filling the window.
    QQuickItem* create(const QString& url, qint64 resumeMs = 0)
    {
        QQmlComponent component(&engine_);
        // The screen's QML is compiled from text: resumeMs fills %1 and the URL fills %2. The qrc
        // URL gives the component a location to report in errors.
        component.setData(QStringLiteral("import QtQuick\nimport Olva\nPlaybackScreen {\n"
                                          "item: ({id: 'bench', title: 'Bench', kind: 'MOVIE'})\n"
                                          "resumePositionMs: %1\nstreamUrl: '%2'\n}")
                              .arg(resumeMs)
                              .arg(url)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/bench/Screen.qml")));
        // create() yields null when the text fails to compile or instantiate; errorString then
        // carries QML's diagnostics.
        auto* screen = qobject_cast<QQuickItem*>(component.create());
        if (!screen)
            throw BenchFailure(component.errorString());
        // Parenting to the content item puts the screen into the scene, and sizing it to the
        // window gives the video the full 1280x720.
        screen->setParentItem(window_.contentItem());
        screen->setSize(window_.size());
        return screen;
    }
    static PlaybackController* controller(QQuickItem* screen)
    {
        // The controller is read from the screen's "player" property; a missing property gives
        // null.
        return screen->property("player").value<PlaybackController*>();
    }
    // Searches the screen's descendants by the object name "playbackVideo" and gives null if there
    // is none.
    static VideoView* video(QQuickItem* screen) { return screen->findChild<VideoView*>(QStringLiteral("playbackVideo")); }

private:
    QQuickWindow& window_;
    QQmlEngine engine_;
};

double screenFirstFrame(ScreenHost& host, const QString& url)
{
    QElapsedTimer timer;
    // The timer starts before create(), so the figure includes compiling and instantiating the QML
    // as well as opening the stream and drawing.
    timer.start();
    QQuickItem* screen = host.create(url);
    VideoView* video = ScreenHost::video(screen);
    const bool drawn = processEventsUntil([&] { return video->framesRendered() > 0; }, waitMs);
    // Dividing nanoseconds by 1e6 keeps fractions of a millisecond: 412345678 ns becomes
    // 412.345678 ms.
    const double ms = timer.nsecsElapsed() / 1e6;
    // The screen is deleted and its player's disposal awaited before any throw. The next run
    // therefore starts with no player still shutting down.
    delete screen;
    waitForPlayerDisposals();
    if (!drawn)
        throw BenchFailure(QStringLiteral("the screen drew no frame"));
    return ms;
}

double bareFirstFrame(QQuickWindow& window, const QString& url)
{
    QElapsedTimer timer;
    timer.start();
    // Does the same work without the QML screen, for the baseline: a session opened directly on
    // the current engine, with one VideoView on the window.
    auto session = PlaybackEngine::current().open(64 << 20, false, QStringLiteral("Bench"));
    VideoView view(window.contentItem());
    view.setSize(window.size());
    view.setSession(session.get());
    session->open(url);
    const bool drawn = processEventsUntil([&] { return view.framesRendered() > 0; }, waitMs);
    const double ms = timer.nsecsElapsed() / 1e6;
    // Detaching the view before resetting the session keeps the view from pointing at a destroyed
    // session.
    view.setSession(nullptr);
    session.reset();
    waitForPlayerDisposals();
    if (!drawn)
        throw BenchFailure(QStringLiteral("the bare session drew no frame"));
    return ms;
}

// The time to picture again, or the reason there was none.
QJsonValue reconnect(ScreenHost& host, StreamRoutes& routes, const QString& url)
{
    // The connection breaks a few seconds after the resume position; the provider answers again by the
    // time the player reopens.
    routes.setCut(routes.size() / 4);
    QQuickItem* screen = host.create(url, 5000);
    PlaybackController* player = ScreenHost::controller(screen);
    VideoView* video = ScreenHost::video(screen);
    // If the controller never reports reconnecting within 60 s, the returned JSON value is this
    // message, carrying position and buffering, instead of a number.
    if (!processEventsUntil([&] { return player->reconnecting(); }, 60000)) {
        const QString stuck = QStringLiteral("the player never noticed the cut (stopped at %1 ms, buffering %2)")
                                  .arg(player->position())
                                  .arg(player->buffering());
        delete screen;
        waitForPlayerDisposals();
        return stuck;
    }
    // Timing starts only once the drop has been noticed. Detection is left out, but the
    // reconnection delay is inside.
    QElapsedTimer timer;
    timer.start();
    // Lifting the cut lets the reopen fetch the rest of the file.
    routes.setCut(std::nullopt);
    const int frames = video->framesRendered();
    // Needs reconnecting cleared, playback on, and at least two frames past the snapshot. With 120
    // frames drawn before, the check first holds at 122.
    const bool back = processEventsUntil(
        [&] { return !player->reconnecting() && player->playing() && video->framesRendered() > frames + 1; }, waitMs);
    const double ms = timer.nsecsElapsed() / 1e6;
    delete screen;
    waitForPlayerDisposals();
    if (!back)
        return QStringLiteral("no picture after the reconnection");
    return ms;
}

QJsonObject frameCounters(ScreenHost& host, const QString& url, bool overlayShown, int seconds)
{
    QQuickItem* screen = host.create(url);
    PlaybackController* player = ScreenHost::controller(screen);
    // Counting starts only once playback is under way (position past 0), so start-up drops are
    // left out.
    if (!processEventsUntil([&] { return player->playing() && player->position() > 0; }, waitMs))
        throw BenchFailure(QStringLiteral("the media did not play"));
    if (overlayShown) {
        player->setProperty("pointerOverBars", true); // as when the pointer rests on the bars: no auto-hide
        player->reveal();
    } else {
        player->hideControls();
    }
    // These are baselines; the JSON reports each counter's growth over the measured window.
    const qint64 dropped0 = mpvCount(*player->session(), "frame-drop-count");
    const qint64 delayed0 = mpvCount(*player->session(), "vo-delayed-frame-count");
    const qint64 decoderDropped0 = mpvCount(*player->session(), "decoder-frame-drop-count");
    VideoView* video = ScreenHost::video(screen);
    const int frames0 = video->framesRendered();
    // The predicate never holds, so this simply runs the event loop for the full seconds*1000 ms,
    // which is 30000 ms by default.
    processEventsUntil([] { return false; }, seconds * 1000);
    // Records whether the overlay was still up at the end, which shows whether the shown run kept
    // it visible.
    const bool stillShown = player->controlsVisible();
    QJsonObject counters{
        {"dropped", mpvCount(*player->session(), "frame-drop-count") - dropped0},
        {"delayed", mpvCount(*player->session(), "vo-delayed-frame-count") - delayed0},
        {"decoder_dropped", mpvCount(*player->session(), "decoder-frame-drop-count") - decoderDropped0},
        {"frames_drawn", video->framesRendered() - frames0},
        {"overlay_shown", stillShown},
    };
    delete screen;
    waitForPlayerDisposals();
    return counters;
}

BenchResult runPlayback(const QStringList& args)
{
    bool ok = true;
    // ok starts true, so an empty argument list takes the default 30. toInt clears ok on text like
    // "abc". Zero, a negative value or a second argument also give the usage error.
    const int seconds = args.isEmpty() ? 30 : args[0].toInt(&ok);
    if (!ok || seconds < 1 || args.size() > 1)
        throw BenchUsageError();
    QTemporaryDir dir;
    // Asks for ten seconds more media than the overlay window: the default 30 gives 40 s of media.
    const QString media = generate720p(dir, seconds + 10);
    StreamRoutes routes(media);
    // Every request is answered by routes, which also holds the cut that the reconnect run sets.
    HttpTestServer server([&](const ServedRequest& request) { return routes.answer(request); });
    const QString url = server.baseUrl() + QStringLiteral("media.mkv");
    // Only the reconnect run opens cut.mkv; every other measurement opens media.mkv.
    const QString cutUrl = server.baseUrl() + QStringLiteral("cut.mkv");

    // Video goes through libmpv to the VideoView, audio goes to mpv's null output, and decoding
    // stays in software.
    const PlaybackEngine engine({.videoOutput = "libmpv", .audioOutput = "null", .hardwareDecoding = "no"});
    // Stays alive for the whole run, covering bareFirstFrame's lookup through
    // PlaybackEngine::current().
    const PlaybackEngineScope scope(engine);
    QQuickWindow window;
    window.resize(1280, 720);
    window.show();
    // Declared after window, so it is destroyed first, as its reference to window requires.
    ScreenHost host(window);

    const BenchMeter meter;
    // The result is discarded; this first screen pays the one-time loading.
    screenFirstFrame(host, url); // warm-up: decoders, fonts, QML types
    std::vector<double> screen, bare;
    // Bare and screen runs alternate, so any drift over the five rounds affects both medians
    // alike.
    for (int i = 0; i < 5; ++i) {
        bare.push_back(bareFirstFrame(window, url));
        screen.push_back(screenFirstFrame(host, url));
    }
    const QJsonValue reconnectMs = reconnect(host, routes, cutUrl);
    const QJsonObject shown = frameCounters(host, url, true, seconds);
    const QJsonObject hidden = frameCounters(host, url, false, seconds);
    return {QFileInfo(media).size(), 12, meter.stop(),
            {{"platform", QGuiApplication::platformName()},
             {"graphics", window.rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL
                              ? QStringLiteral("opengl")
                              : QStringLiteral("software")},
             {"first_frame_ms", median(screen)},
             {"baseline_first_frame_ms", median(bare)},
             {"reconnect_ms", reconnectMs},
             {"first_reconnect_delay_ms", PlaybackTimings().reconnectDelayUnitMs},
             {"overlay_seconds", seconds},
             {"overlay_shown", shown},
             {"overlay_hidden", hidden}}};
}

} // namespace

// Registers the "playback" subcommand with its usage text and entry point.
const BenchCommand playbackCommand("playback", "[SECONDS]", runPlayback);
