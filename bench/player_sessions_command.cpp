// olva-bench player-sessions [COUNT]: opens, plays and closes COUNT playback sessions in a row (default
// 100) and reports the resident memory before, along the way and after, to show that disposing a
// session gives its player back. Two rounds, each a field of the line: players without a picture
// ("headless"), and players drawing into a video view ("with_view": software renderer, offscreen
// window). The items are the sessions of both rounds; the input is the test media file.

#include "bench_commands.h"
#include "bench_memory.h"
#include "player/engine.h"
#include "player/mpv_player.h"
#include "player/playback_session.h"
#include "support/test_media.h"
#include "player/video_view.h"
#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickWindow>
#include <cmath>
#include <malloc.h>

namespace {

// Resident memory after giving freed heap pages back, so that the figure shows what is still held.
qint64 residentKiB()
{
    malloc_trim(0);
    return BenchMemory::resident() / 1024;
}

// Opens one session, waits until it plays (and draws, with a view), then disposes of it.
bool playOnce(const PlaybackEngine& engine, const QString& media, QQuickWindow* window)
{
    auto session = engine.open(1 << 24, false, QStringLiteral("Sample"));
    std::unique_ptr<VideoView> view;
    if (window) {
        view = std::make_unique<VideoView>(window->contentItem());
        view->setSize(QSizeF(window->width(), window->height()));
        view->setSession(session.get());
    }
    session->open(media);
    const bool ok = processEventsUntil(
        [&] { return session->playing() && session->position() > 0 && (!view || view->framesRendered() > 0); },
        10000);
    view.reset();
    session.reset();
    return ok;
}

QJsonObject playRound(const PlaybackEngine& engine, const QString& media, QQuickWindow* window, int count)
{
    playOnce(engine, media, window); // warm-up: libraries, fonts, decoder tables
    waitForPlayerDisposals();
    processEventsUntil([] { return false; }, 100);
    const qint64 before = residentKiB();
    QJsonArray along;
    QElapsedTimer timer;
    timer.start();
    int failures = 0;
    for (int i = 1; i <= count; ++i) {
        failures += playOnce(engine, media, window) ? 0 : 1;
        if (i == 10 || i == 25 || i % 50 == 0) {
            waitForPlayerDisposals();
            along.append(QJsonObject{{"sessions", i}, {"rss_kib", residentKiB()}});
        }
    }
    waitForPlayerDisposals();
    processEventsUntil([] { return false; }, 100);
    const qint64 after = residentKiB();
    return QJsonObject{{"sessions", count},
                       {"failed", failures},
                       {"seconds", timer.elapsed() / 1000.0},
                       {"rss_before_kib", before},
                       {"rss_after_kib", after},
                       {"growth_kib_per_session", std::round(double(after - before) / count * 10) / 10},
                       {"along", along}};
}

BenchResult runPlayerSessions(const QStringList& args)
{
    bool ok = true;
    const int count = args.isEmpty() ? 100 : args[0].toInt(&ok);
    if (!ok || count < 1 || args.size() > 1)
        throw BenchUsageError();
    const QString media = testMediaPath();
    if (media.isEmpty())
        throw BenchFailure(QStringLiteral("ffmpeg could not generate the test media"));
    const BenchMeter meter;
    const PlaybackEngine headless({.videoOutput = "null", .audioOutput = "null", .hardwareDecoding = "no"});
    const QJsonObject withoutPicture = playRound(headless, media, nullptr, count);

    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(640, 360);
    window.show();
    const PlaybackEngine drawing({.videoOutput = "libmpv", .audioOutput = "null", .hardwareDecoding = "no"});
    const QJsonObject withView = playRound(drawing, media, &window, count);
    return {QFileInfo(media).size(), 2 * qint64(count), meter.stop(),
            {{"headless", withoutPicture}, {"with_view", withView}}};
}

} // namespace

const BenchCommand playerSessionsCommand("player-sessions", "[COUNT]", runPlayerSessions);
