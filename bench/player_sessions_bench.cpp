// Opens and closes playback sessions in a row and prints the resident memory before and after, to show
// that disposing a session gives its player back. Two rounds: players without a picture, and players
// drawing into a video view (software renderer, offscreen window).

#include "player/engine.h"
#include "player/mpv_player.h"
#include "player/playback_session.h"
#include "player/video_view.h"
#include "support/event_loop.h"
#include "player/test_media.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>
#include <malloc.h>

namespace {

// Resident memory after giving freed heap pages back, so that the figure shows what is still held.
long residentKb()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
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
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        failures += playOnce(engine, media, window) ? 0 : 1;
        if (i + 1 == 10 || i + 1 == 25 || (i + 1) % 50 == 0) {
            waitForPlayerDisposals();
            std::printf("  %-10s after %3d sessions: RSS %ld KiB\n", name, i + 1, residentKb());
        }
    }
    waitForPlayerDisposals();
    processEventsUntil([] { return false; }, 100);
    const long after = residentKb();
    std::printf("%-10s %d sessions opened, played and closed in %.1f s (%d failed); RSS %ld KiB before, %ld KiB "
                "after (%+ld KiB, %+.1f KiB per session)\n",
                name, count, timer.elapsed() / 1000.0, failures, before, after, after - before,
                double(after - before) / count);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const QString media = testMediaPath();
    if (media.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not generate the test media\n");
        return 1;
    }
    const int count = argc > 1 ? std::atoi(argv[1]) : 100;

    const PlaybackEngine headless({.videoOutput = "null", .audioOutput = "null", .hardwareDecoding = "no"});
    round("headless", headless, media, nullptr, count);

    QQuickWindow window;
    window.resize(640, 360);
    window.show();
    const PlaybackEngine drawing({.videoOutput = "libmpv", .audioOutput = "null", .hardwareDecoding = "no"});
    round("with view", drawing, media, &window, count);
    return 0;
}
