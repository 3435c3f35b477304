#pragma once

// One playback: owns a libmpv player, forwards the operations the screens use and reports the player's
// state as it changes. Everything here runs on the thread that created the session; libmpv's own threads
// only wake it up.

#include "player/mpv_player.h"
#include "player/playback_tracks.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QTimer>
#include <atomic>
#include <optional>
#include <qcoro/qcorotask.h>

class MpvCommand;
enum class VideoAspect;
struct mpv_event;
struct mpv_event_property;

class PlaybackSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Sessions come from the playback engine")
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(qint64 buffer READ buffer NOTIFY bufferChanged)
    Q_PROPERTY(QString audioTrack READ audioTrack NOTIFY trackChanged)
    Q_PROPERTY(QString subtitleTrack READ subtitleTrack NOTIFY trackChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)

public:
    // Takes over a created and initialised player; `reconnect` makes network streams reconnect by themselves.
    PlaybackSession(mpv_handle* handle, bool reconnect, QObject* parent = nullptr);
    ~PlaybackSession() override;

    // The configuration writes are done; media opened before this is loaded once it holds.
    bool isReady() const { return ready_; }
    // True once the session is ready; false when it is destroyed first.
    QCoro::Task<bool> waitReady();

    // Loads one media item, replacing the current one; with a start position the media begins there, with
    // play = false it stays paused once loaded.
    void open(const QString& url, std::optional<qint64> startMs = std::nullopt, bool play = true);
    void play();
    void pause();
    void playOrPause();
    void seek(qint64 positionMs);
    void setRate(double rate);
    void setVolume(int volume);
    void setAudioTrack(const QString& id);
    void setSubtitleTrack(const QString& id);
    // How the picture is fitted into the view.
    void setAspect(VideoAspect aspect);
    // How long nothing may move before `stalled`.
    void setStallTimeout(int ms) { stallTimer_.setInterval(ms); }

    // Loaded, not paused and not at the end.
    bool playing() const { return loaded_ && !paused_ && !completed_; }
    bool buffering() const { return buffering_; }
    bool completed() const { return completed_; }
    qint64 position() const { return positionMs_; }
    qint64 duration() const { return durationMs_; }
    qint64 buffer() const { return bufferMs_; }
    // Audio and subtitle tracks, without the pseudo-tracks "auto" and "no".
    const QList<PlaybackTrack>& audioTracks() const { return audioTracks_; }
    const QList<PlaybackTrack>& subtitleTracks() const { return subtitleTracks_; }
    // The selected track ids; "no" when none is selected.
    QString audioTrack() const { return audioTrack_; }
    QString subtitleTrack() const { return subtitleTrack_; }
    // The subtitle lines on screen now (the view draws them; the player's own subtitle drawing is off).
    QString subtitleText() const { return subtitleText_; }

    // For the video view: the player it draws, and whether media must wait for its render context.
    MpvPlayerPtr player() const { return player_; }
    void setViewAttached(bool attached);
    void setRenderContextReady(bool ready);

signals:
    void readyChanged();
    void errorOccurred(const QString& message);
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void completedChanged(bool completed);
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void bufferChanged(qint64 bufferMs);
    void tracksChanged();
    void trackChanged();
    void subtitleTextChanged(const QString& text);
    // Loaded and meant to play, yet nothing has moved or been read for a while: the media will not go on.
    void stalled();

private:
    struct PendingOpen {
        QString url;
        std::optional<qint64> startMs;
        bool play;
    };

    static void wakeup(void* self);
    void drainEvents();
    void handle(const mpv_event& event);
    void propertyChanged(quint64 id, const mpv_event_property& property);
    void configure(bool reconnect);
    void observeStateFlags();
    bool stuck() const;
    void watchForStall();
    void loadPending();
    void setLoaded(bool loaded);
    void setPaused(bool paused);
    void setCompleted(bool completed);
    template <class T, class Signal>
    void update(T& field, const T& value, Signal changed);
    void send(const MpvCommand& command, quint64 replyId);
    void commandReplied(quint64 replyId, int error);
    void fail(int error);
    void setProperty(const char* name, const QString& value, quint64 replyId = 0);

    MpvPlayerPtr player_;
    mpv_handle* mpv_;
    std::atomic<bool> wakeupPending_{false};
    int configurationWrites_ = 0;
    bool ready_ = false;
    bool shutDown_ = false; // the core quit: it still takes commands and does nothing
    bool viewAttached_ = false;
    bool renderContextReady_ = false;
    std::optional<PendingOpen> pending_;
    quint64 openGeneration_ = 0;
    quint64 flagsGeneration_ = 0; // the observation of pause, paused-for-cache and eof-reached in use

    bool loaded_ = false;
    bool paused_ = false;
    bool buffering_ = false;
    bool completed_ = false;
    bool coreIdle_ = false;
    bool demuxerIdle_ = false;
    QTimer stallTimer_;
    qint64 positionMs_ = 0;
    qint64 durationMs_ = 0;
    qint64 bufferMs_ = 0;
    QList<PlaybackTrack> audioTracks_;
    QList<PlaybackTrack> subtitleTracks_;
    QString audioTrack_ = QStringLiteral("no");
    QString subtitleTrack_ = QStringLiteral("no");
    QString subtitleText_;
};
