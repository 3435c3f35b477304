// olva-bench player-sessions [COUNT]: opens, plays and closes COUNT playback sessions in a row (default
// 100) and prints the resident memory before, along the way and after, to show that disposing a session
// gives its player back. Two rounds: players without a picture, and players drawing into a video view
// (software renderer, offscreen window).

#include "bench_commands.h"
#include "bench_memory.h"
#include "player/engine.h"
#include "player/mpv_player.h"
#include "player/playback_session.h"
#include "support/test_media.h"
#include "player/video_view.h"
#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickWindow>
#include <cstdio>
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

void round(const char* name, const PlaybackEngine& engine, const QString& media, QQuickWindow* window, int count)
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
            along.append(QJsonObject{{"sessions", i}, {"rssKiB", residentKiB()}});
        }
    }
    waitForPlayerDisposals();
    processEventsUntil([] { return false; }, 100);
    const qint64 after = residentKiB();
    printResult(QJsonObject{{"bench", "player-sessions"},
                            {"round", name},
                            {"sessions", count},
                            {"failed", failures},
                            {"seconds", timer.elapsed() / 1000.0},
                            {"rssBeforeKiB", before},
                            {"rssAfterKiB", after},
                            {"growthKiBPerSession", double(after - before) / count},
                            {"along", along}});
}

int runPlayerSessions(const QStringList& args)
{
    const int count = args.isEmpty() ? 100 : args[0].toInt();
    const QString media = testMediaPath();
    if (count < 1 || media.isEmpty()) {
        std::fprintf(stderr, count < 1 ? "usage: olva-bench player-sessions [COUNT]\n"
                                       : "ffmpeg could not generate the test media\n");
        return count < 1 ? 2 : 1;
    }
    const PlaybackEngine headless({.videoOutput = "null", .audioOutput = "null", .hardwareDecoding = "no"});
    round("headless", headless, media, nullptr, count);

    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(640, 360);
    window.show();
    const PlaybackEngine drawing({.videoOutput = "libmpv", .audioOutput = "null", .hardwareDecoding = "no"});
    round("with view", drawing, media, &window, count);
    return 0;
}

} // namespace

const BenchCommand playerSessionsCommand("player-sessions", "[COUNT]", runPlayerSessions);
