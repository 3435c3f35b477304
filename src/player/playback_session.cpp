#include "player/playback_session.h"

#include "core/signal_wait.h"

#include "core/playback_types.h"
#include "player/mpv_command.h"
#include "player/playback_rules.h"
#include "player/playback_screen_rules.h"
#include "player/stream_protocols.h"

#include <QMetaObject>
#include <QPointer>
#include <mpv/client.h>
#include <qcoro/qcorosignal.h>

namespace {

// Reply ids of the observed properties and of the configuration writes.
enum Reply : quint64 {
    Pause = 1,
    TimePos,
    Duration,
    PausedForCache,
    CacheTime,
    EofReached,
    TrackList,
    SubText,
    CoreIdle,
    DemuxerIdle,
    ConfigurationWrite,
    // Command replies; an open's reply also carries the open's generation above the kind.
    OpenCommand,
    SeekCommand,
    StopCommand,
};
constexpr int replyKindBits = 8;
constexpr quint64 replyKindMask = (quint64(1) << replyKindBits) - 1;

qint64 toMs(double seconds)
{
    return qint64(seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5));
}

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 4);
}

const mpv_node* member(const mpv_node& map, const char* key)
{
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

std::optional<QString> text(const mpv_node& map, const char* key)
{
    const mpv_node* node = member(map, key);
    if (!node || node->format != MPV_FORMAT_STRING)
        return std::nullopt;
    return QString::fromUtf8(node->u.string);
}

std::optional<qint64> integer(const mpv_node& map, const char* key)
{
    const mpv_node* node = member(map, key);
    if (!node || node->format != MPV_FORMAT_INT64)
        return std::nullopt;
    return node->u.int64;
}

bool flag(const mpv_node& map, const char* key)
{
    const mpv_node* node = member(map, key);
    return node && node->format == MPV_FORMAT_FLAG && node->u.flag;
}

bool flagOf(const mpv_event_property& property)
{
    return property.format == MPV_FORMAT_FLAG && *static_cast<int*>(property.data);
}

// A time in seconds as milliseconds; 0 while unknown.
qint64 millisecondsOf(const mpv_event_property& property)
{
    if (property.format != MPV_FORMAT_DOUBLE)
        return 0;
    return std::max<qint64>(toMs(*static_cast<double*>(property.data)), 0);
}

struct ReportedTracks {
    QList<PlaybackTrack> audio, subtitles;
    QString audioId = QStringLiteral("no"), subtitleId = QStringLiteral("no");
};

// The audio and subtitle tracks in the player's "track-list", and the selected ones.
ReportedTracks tracksOf(const mpv_node& list)
{
    ReportedTracks tracks;
    for (int i = 0; list.format == MPV_FORMAT_NODE_ARRAY && i < list.u.list->num; ++i) {
        const mpv_node& entry = list.u.list->values[i];
        const auto type = text(entry, "type");
        const bool isAudio = type == QLatin1String("audio");
        if (!isAudio && type != QLatin1String("sub"))
            continue;
        PlaybackTrack track{QString::number(integer(entry, "id").value_or(0)), text(entry, "title").value_or(QString()),
                            text(entry, "lang"), std::nullopt};
        if (isAudio) {
            if (auto count = integer(entry, "demux-channel-count"))
                track.channels = int(*count);
            if (flag(entry, "selected"))
                tracks.audioId = track.id;
            tracks.audio.append(track);
        } else {
            if (flag(entry, "selected"))
                tracks.subtitleId = track.id;
            tracks.subtitles.append(track);
        }
    }
    return tracks;
}

} // namespace

PlaybackSession::PlaybackSession(mpv_handle* handle, bool reconnect, QObject* parent)
    : QObject(parent), player_(std::make_shared<MpvPlayer>(handle)), mpv_(handle)
{
    observeStateFlags();
    mpv_observe_property(mpv_, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, Duration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, CacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, TrackList, "track-list", MPV_FORMAT_NODE);
    mpv_observe_property(mpv_, SubText, "sub-text", MPV_FORMAT_STRING);
    mpv_set_wakeup_callback(mpv_, &PlaybackSession::wakeup, this);
    stallTimer_.setSingleShot(true);
    stallTimer_.setInterval(PlaybackTimings().stallAfterMs);
    connect(&stallTimer_, &QTimer::timeout, this, [this] {
        if (stuck())
            emit stalled();
    });
    configure(reconnect);
}

PlaybackSession::~PlaybackSession()
{
    // After this returns libmpv calls no more; the view may still hold the player until its render
    // context is gone, so stop the media now.
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    MpvCommand("stop").sendAsync(mpv_, StopCommand); // nobody is left to read the reply
}

void PlaybackSession::wakeup(void* self)
{
    // Called on a libmpv thread: only schedule the drain on the session's own thread.
    auto* session = static_cast<PlaybackSession*>(self);
    if (!session->wakeupPending_.exchange(true))
        QMetaObject::invokeMethod(session, &PlaybackSession::drainEvents, Qt::QueuedConnection);
}

void PlaybackSession::drainEvents()
{
    wakeupPending_ = false;
    // A receiver may dispose of the session while it handles a signal.
    const QPointer<PlaybackSession> alive(this);
    while (alive) {
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handle(*event);
    }
}

void PlaybackSession::observeStateFlags()
{
    // libmpv reads an observed value only when its events are fetched and reports it only when it differs
    // from the last one reported, so a busy event loop can miss a whole round (the end of one file, the
    // reopen, the end of the next) and never hear of the second end. A fresh observation for every loaded
    // file always reports the value first; the old one's late events are dropped by their generation.
    if (flagsGeneration_ > 0) {
        for (const quint64 kind : {Pause, PausedForCache, EofReached, CoreIdle, DemuxerIdle})
            mpv_unobserve_property(mpv_, kind | (flagsGeneration_ << replyKindBits));
    }
    ++flagsGeneration_;
    const quint64 tag = flagsGeneration_ << replyKindBits;
    mpv_observe_property(mpv_, Pause | tag, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, PausedForCache | tag, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, EofReached | tag, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, CoreIdle | tag, "core-idle", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, DemuxerIdle | tag, "demuxer-cache-idle", MPV_FORMAT_FLAG);
}

bool PlaybackSession::stuck() const
{
    // Loaded, meant to play, not waiting for the network and not at the end, yet the playback core has
    // nothing to do and the demuxer reads nothing more. A track switched on a stream that cannot seek
    // and whose demuxer already stopped (garbage after a good start) waits like this for ever.
    return loaded_ && !paused_ && !completed_ && !buffering_ && coreIdle_ && demuxerIdle_;
}

void PlaybackSession::watchForStall()
{
    if (!stuck())
        stallTimer_.stop();
    else if (!stallTimer_.isActive())
        stallTimer_.start();
}

void PlaybackSession::configure(bool reconnect)
{
    // The configuration writes go out before any media; `ready` holds once libmpv has taken them all.
    setProperty("network-timeout", QStringLiteral("20"), ConfigurationWrite);
    ++configurationWrites_;
    if (reconnect) {
        setProperty("stream-lavf-o", QStringLiteral("reconnect=1,reconnect_streamed=1,reconnect_delay_max=4"),
                    ConfigurationWrite);
        ++configurationWrites_;
    }
}

QCoro::Task<bool> PlaybackSession::waitReady()
{
    if (ready_)
        co_return true;
    // Named: g++ 12 mishandles temporaries inside co_await.
    SignalOrDestroyed readiness(this, &PlaybackSession::readyChanged);
    const bool came = co_await std::move(readiness);
    co_return came;
}

void PlaybackSession::handle(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.reply_userdata == ConfigurationWrite && --configurationWrites_ == 0) {
            ready_ = true;
            loadPending();
            emit readyChanged();
        }
        break;
    case MPV_EVENT_COMMAND_REPLY:
        commandReplied(event.reply_userdata, event.error);
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        propertyChanged(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
        break;
    case MPV_EVENT_FILE_LOADED:
        observeStateFlags();
        setLoaded(true);
        break;
    case MPV_EVENT_SHUTDOWN:
        if (!shutDown_) {
            shutDown_ = true;
            pending_.reset();
            setCompleted(false);
            fail(MPV_ERROR_UNINITIALIZED);
        }
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            fail(end->error);
        } else if (end->reason == MPV_END_FILE_REASON_EOF) {
            setLoaded(false);
            setCompleted(true);
        }
        break;
    }
    default:
        break;
    }
}

void PlaybackSession::propertyChanged(quint64 id, const mpv_event_property& property)
{
    const quint64 generation = id >> replyKindBits;
    if (generation != 0 && generation != flagsGeneration_)
        return; // an earlier file's observation
    switch (id & replyKindMask) {
    case Pause:
        setPaused(flagOf(property));
        break;
    case TimePos:
        update(positionMs_, millisecondsOf(property), &PlaybackSession::positionChanged);
        break;
    case Duration:
        update(durationMs_, millisecondsOf(property), &PlaybackSession::durationChanged);
        break;
    case PausedForCache:
        update(buffering_, flagOf(property), &PlaybackSession::bufferingChanged);
        break;
    case CacheTime:
        update(bufferMs_, millisecondsOf(property), &PlaybackSession::bufferChanged);
        break;
    case CoreIdle:
        coreIdle_ = flagOf(property);
        break;
    case DemuxerIdle:
        demuxerIdle_ = flagOf(property);
        break;
    case EofReached:
        // Only a loaded file ends: a report left over from the file being replaced is not this one's end.
        if (flagOf(property) && loaded_)
            setCompleted(true);
        break;
    case TrackList: {
        ReportedTracks list;
        if (property.format == MPV_FORMAT_NODE)
            list = tracksOf(*static_cast<mpv_node*>(property.data));
        if (list.audio != audioTracks_ || list.subtitles != subtitleTracks_) {
            audioTracks_ = list.audio;
            subtitleTracks_ = list.subtitles;
            emit tracksChanged();
        }
        if (list.audioId != audioTrack_ || list.subtitleId != subtitleTrack_) {
            audioTrack_ = list.audioId;
            subtitleTrack_ = list.subtitleId;
            emit trackChanged();
        }
        break;
    }
    case SubText: {
        const bool known = property.format == MPV_FORMAT_STRING;
        update(subtitleText_, known ? QString::fromUtf8(*static_cast<char**>(property.data)) : QString(),
               &PlaybackSession::subtitleTextChanged);
        break;
    }
    default:
        break;
    }
    watchForStall();
}

template <class T, class Signal>
void PlaybackSession::update(T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit (this->*changed)(field);
}

void PlaybackSession::setLoaded(bool loaded)
{
    const bool was = playing();
    loaded_ = loaded;
    if (!loaded) {
        coreIdle_ = demuxerIdle_ = false; // the next file reports its own
        stallTimer_.stop();
    }
    if (playing() != was)
        emit playingChanged(playing());
}

void PlaybackSession::setPaused(bool paused)
{
    const bool was = playing();
    paused_ = paused;
    if (playing() != was)
        emit playingChanged(playing());
}

void PlaybackSession::setCompleted(bool completed)
{
    if (completed == completed_)
        return;
    const bool was = playing();
    completed_ = completed;
    emit completedChanged(completed);
    if (playing() != was)
        emit playingChanged(playing());
}

void PlaybackSession::open(const QString& url, std::optional<qint64> startMs, bool play)
{
    ++openGeneration_; // replies to earlier opens no longer matter
    if (shutDown_ || !isAllowedStreamUrl(url)) {
        // The media being replaced stops as it would for any other open; the failure arrives from the
        // event loop like libmpv's own.
        pending_.reset();
        setCompleted(false);
        setLoaded(false);
        send(MpvCommand("stop"), StopCommand);
        const int error = shutDown_ ? MPV_ERROR_UNINITIALIZED : MPV_ERROR_UNSUPPORTED;
        const auto refuse = [this, refused = openGeneration_, error] {
            if (refused == openGeneration_)
                fail(error);
        };
        QMetaObject::invokeMethod(this, refuse, Qt::QueuedConnection);
        return;
    }
    pending_ = PendingOpen{url, startMs, play};
    loadPending();
}

void PlaybackSession::setViewAttached(bool attached)
{
    viewAttached_ = attached;
    loadPending();
}

void PlaybackSession::setRenderContextReady(bool ready)
{
    renderContextReady_ = ready;
    loadPending();
}

void PlaybackSession::loadPending()
{
    // With a view, the render context must exist before the media loads, or libmpv opens it without video.
    if (!pending_ || !ready_ || (viewAttached_ && !renderContextReady_))
        return;
    const PendingOpen open = *std::exchange(pending_, std::nullopt);
    setCompleted(false);
    setLoaded(false);
    setProperty("pause", open.play ? QStringLiteral("no") : QStringLiteral("yes"));
    MpvCommand load("loadfile");
    load.arg("url", open.url.toUtf8()).arg("flags", "replace");
    if (open.startMs)
        load.arg("options", "start=" + seconds(*open.startMs).toUtf8());
    send(load, OpenCommand | (openGeneration_ << replyKindBits));
}

void PlaybackSession::play()
{
    setProperty("pause", QStringLiteral("no"));
}

void PlaybackSession::pause()
{
    setProperty("pause", QStringLiteral("yes"));
}

void PlaybackSession::playOrPause()
{
    setProperty("pause", playing() ? QStringLiteral("yes") : QStringLiteral("no"));
}

void PlaybackSession::seek(qint64 positionMs)
{
    setCompleted(false);
    MpvCommand seek("seek");
    seek.arg("target", seconds(std::max<qint64>(positionMs, 0)).toUtf8()).arg("flags", "absolute");
    send(seek, SeekCommand);
}

void PlaybackSession::setRate(double rate)
{
    if (rate > 0)
        setProperty("speed", QString::number(rate));
}

void PlaybackSession::setVolume(int volume)
{
    setProperty("volume", QString::number(std::clamp(volume, 0, 100)));
}

void PlaybackSession::setAudioTrack(const QString& id)
{
    setProperty("aid", id);
}

void PlaybackSession::setSubtitleTrack(const QString& id)
{
    setProperty("sid", id);
}

void PlaybackSession::setAspect(VideoAspect aspect)
{
    const VideoFit fit = PlaybackRules::fit(aspect);
    const auto ratio = PlaybackRules::forcedRatio(aspect);
    setProperty("keepaspect", fit == VideoFit::Fill ? QStringLiteral("no") : QStringLiteral("yes"));
    setProperty("panscan", fit == VideoFit::Cover ? QStringLiteral("1.0") : QStringLiteral("0.0"));
    setProperty("video-aspect-override", ratio ? QString::number(*ratio, 'g', 17) : QStringLiteral("-1"));
}

void PlaybackSession::send(const MpvCommand& command, quint64 replyId)
{
    // A command libmpv cannot even queue is answered like one it rejected, from the event loop.
    const int queued = command.sendAsync(mpv_, replyId);
    if (queued < 0) {
        const auto reply = [this, replyId, queued] { commandReplied(replyId, queued); };
        QMetaObject::invokeMethod(this, reply, Qt::QueuedConnection);
    }
}

void PlaybackSession::commandReplied(quint64 replyId, int error)
{
    if (error >= 0)
        return;
    switch (replyId & replyKindMask) {
    case OpenCommand:
        // A rejected open never loads; only the latest open may fail the session.
        if ((replyId >> replyKindBits) == openGeneration_)
            fail(error);
        break;
    case SeekCommand: {
        // Nothing moved (nothing loaded, or a stream that cannot seek): the end, if reached, is still there.
        int atEnd = 0;
        if (mpv_get_property(mpv_, "eof-reached", MPV_FORMAT_FLAG, &atEnd) >= 0 && atEnd)
            setCompleted(true);
        break;
    }
    default:
        // A refused stop leaves nothing playing that the session reports.
        break;
    }
}

void PlaybackSession::fail(int error)
{
    setLoaded(false);
    emit errorOccurred(QString::fromUtf8(mpv_error_string(error)));
}

void PlaybackSession::setProperty(const char* name, const QString& value, quint64 replyId)
{
    QByteArray bytes = value.toUtf8();
    char* data = bytes.data();
    mpv_set_property_async(mpv_, replyId, name, MPV_FORMAT_STRING, &data);
}
