#include "player/engine.h"

#include "player/media_library.h"
#include "player/playback_session.h"
#include "player/stream_protocols.h"

#include <mpv/client.h>
#include <stdexcept>

namespace {

const PlaybackEngine* scoped = nullptr;

void set(mpv_handle* mpv, const char* name, const QString& value)
{
    mpv_set_option_string(mpv, name, value.toUtf8().constData());
}

// libmpv routes the media libraries' messages through the first player it started, and once that player
// is gone it prints them on standard error. A silent, idle player that lives as long as the process keeps
// them quiet.
void keepMediaLibraryQuiet()
{
    static mpv_handle* const sink = [] {
        mpv_handle* mpv = mpv_create();
        if (mpv) {
            set(mpv, "config", QStringLiteral("no"));
            set(mpv, "terminal", QStringLiteral("no"));
            set(mpv, "msg-level", QStringLiteral("all=no"));
            set(mpv, "vo", QStringLiteral("null"));
            set(mpv, "ao", QStringLiteral("null"));
            mpv_initialize(mpv);
        }
        return mpv;
    }();
    Q_UNUSED(sink);
}

} // namespace

std::unique_ptr<PlaybackSession> PlaybackEngine::open(qint64 bufferSize, bool reconnect, const QString& title) const
{
    initMediaLibrary(); // libmpv refuses to start under a locale that is not "C" for numbers
    keepMediaLibraryQuiet();
    mpv_handle* mpv = mpv_create();
    if (!mpv)
        throw std::runtime_error("libmpv could not create a player");
    // The player reads no configuration, scripts or key bindings of its own and writes nothing to a terminal.
    set(mpv, "config", QStringLiteral("no"));
    set(mpv, "ytdl", QStringLiteral("no"));
    set(mpv, "load-scripts", QStringLiteral("no"));
    set(mpv, "input-default-bindings", QStringLiteral("no"));
    set(mpv, "input-vo-keyboard", QStringLiteral("no"));
    set(mpv, "terminal", QStringLiteral("no"));
    set(mpv, "msg-level", QStringLiteral("all=error"));
    set(mpv, "idle", QStringLiteral("yes"));
    // The end of the media stays on screen, paused, until the next seek or open.
    set(mpv, "keep-open", QStringLiteral("yes"));
    set(mpv, "force-media-title", title);
    set(mpv, "demuxer-max-bytes", QString::number(bufferSize));
    set(mpv, "demuxer-max-back-bytes", QString::number(bufferSize));
    set(mpv, "demuxer-lavf-o", QStringLiteral("protocol_whitelist=[%1]").arg(QLatin1String(streamProtocols)));
    set(mpv, "vo", settings_.videoOutput);
    if (!settings_.audioOutput.isEmpty())
        set(mpv, "ao", settings_.audioOutput);
    set(mpv, "hwdec", settings_.hardwareDecoding);
    if (settings_.hardwareDecoding == QLatin1String("no"))
        set(mpv, "gpu-hwdec-interop", QStringLiteral("no")); // nothing to probe for
    // Fast scaling; subtitles are drawn by the view from the subtitle text, not by the player.
    set(mpv, "scale", QStringLiteral("bilinear"));
    set(mpv, "dscale", QStringLiteral("bilinear"));
    set(mpv, "cscale", QStringLiteral("bilinear"));
    set(mpv, "sub-visibility", QStringLiteral("no"));
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        throw std::runtime_error("libmpv could not start a player");
    }
    return std::make_unique<PlaybackSession>(mpv, reconnect);
}

const PlaybackEngine& PlaybackEngine::current()
{
    static const PlaybackEngine defaultEngine;
    return scoped ? *scoped : defaultEngine;
}

PlaybackEngineScope::PlaybackEngineScope(const PlaybackEngine& engine) : previous_(scoped)
{
    scoped = &engine;
}

PlaybackEngineScope::~PlaybackEngineScope()
{
    scoped = previous_;
}
