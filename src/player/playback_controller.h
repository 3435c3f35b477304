#pragma once

// The playback screen's behaviour without its pictures: one session for the screen's life, reopening
// after drops within a bounded budget, the overlay's hiding, key scrubbing, track / speed / aspect
// choices reported as preference edits, progress checkpoints and the "Up next" countdown. The QML
// screen draws what this reports and forwards input to it.

#include "player/playback_screen_rules.h"
#include "player/playback_session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PlaybackSession;

class PlaybackController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Inputs. The item map: id, playlistId, title, kind ("LIVE", "EPISODE", …); its stream URL may come
    // with it as "streamUrl" or through `streamUrl`.
    Q_PROPERTY(QVariantMap item READ item WRITE setItem NOTIFY inputsChanged)
    Q_PROPERTY(QString streamUrl READ streamUrl WRITE setStreamUrl NOTIFY inputsChanged)
    Q_PROPERTY(qint64 resumePositionMs READ resumePositionMs WRITE setResumePositionMs NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap preferences READ preferences WRITE setPreferences NOTIFY preferencesChanged)
    Q_PROPERTY(bool offline READ offline WRITE setOffline NOTIFY inputsChanged)
    Q_PROPERTY(bool hasNext READ hasNext WRITE setHasNext NOTIFY inputsChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious WRITE setHasPrevious NOTIFY inputsChanged)
    Q_PROPERTY(bool canChangeChannel READ canChangeChannel WRITE setCanChangeChannel NOTIFY inputsChanged)
    Q_PROPERTY(bool gamepadNavigation MEMBER gamepad_ NOTIFY inputsChanged)
    // The device's language code for subtitles without a stored language.
    Q_PROPERTY(QString deviceLanguage MEMBER deviceLanguage_ NOTIFY inputsChanged)
    Q_PROPERTY(bool panelOpen MEMBER panelOpen_ NOTIFY changed)
    Q_PROPERTY(bool pointerOverBars MEMBER pointerOverBars_ NOTIFY changed)

    // State.
    Q_PROPERTY(PlaybackSession* session READ session NOTIFY changed)
    Q_PROPERTY(bool live READ live NOTIFY inputsChanged)
    Q_PROPERTY(bool episode READ episode NOTIFY inputsChanged)
    Q_PROPERTY(bool seekable READ seekable NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool buffering READ buffering NOTIFY changed)
    Q_PROPERTY(bool ended READ ended NOTIFY changed)
    Q_PROPERTY(qint64 position READ position NOTIFY changed)
    Q_PROPERTY(qint64 displayedPosition READ displayedPosition NOTIFY changed)
    Q_PROPERTY(qint64 duration READ duration NOTIFY changed)
    Q_PROPERTY(qint64 buffered READ buffered NOTIFY changed)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY changed)
    Q_PROPERTY(int reconnectAttempt READ reconnectAttempt NOTIFY changed)
    Q_PROPERTY(int reconnectLimit READ reconnectLimit CONSTANT)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool upNextShown READ upNextShown NOTIFY changed)
    Q_PROPERTY(qint64 upNextRemainingMs READ upNextRemainingMs NOTIFY changed)
    Q_PROPERTY(int upNextTotalMs READ upNextTotalMs CONSTANT)
    Q_PROPERTY(bool scrubbing READ scrubbing NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(QVariantList audioTracks READ audioTracks NOTIFY changed)
    Q_PROPERTY(QVariantList subtitleTracks READ subtitleTracks NOTIFY changed)
    Q_PROPERTY(QString audioTrack READ audioTrack NOTIFY changed)
    Q_PROPERTY(QString subtitleTrack READ subtitleTrack NOTIFY changed)
    Q_PROPERTY(bool audioChosen READ audioChosen NOTIFY changed)
    Q_PROPERTY(bool subtitleChosen READ subtitleChosen NOTIFY changed)
    Q_PROPERTY(double speed READ speed NOTIFY preferencesChanged)
    Q_PROPERTY(QString aspect READ aspect NOTIFY preferencesChanged)
    Q_PROPERTY(bool subtitlesEnabled READ subtitlesEnabled NOTIFY preferencesChanged)

public:
    explicit PlaybackController(QObject* parent = nullptr);
    ~PlaybackController() override;

    // Timings other than the defaults (tests shorten the waits); before start().
    void setTimings(const PlaybackTimings& timings) { timings_ = timings; }

    void classBegin() override {}
    void componentComplete() override;
    // Opens the session and the media; QML starts it when the component is complete.
    Q_INVOKABLE void start();
    // Final checkpoint, then every timer, subscription and the session go. Safe to call twice.
    Q_INVOKABLE void close();

    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seekTo(qint64 positionMs);
    Q_INVOKABLE void seekBy(qint64 deltaMs);
    Q_INVOKABLE void startOver();
    Q_INVOKABLE void toggleMute();
    // Timeline: key scrub steps (+1 / -1) committed after a pause, and pointer drags.
    Q_INVOKABLE void scrubKey(int direction);
    Q_INVOKABLE void commitScrub();
    Q_INVOKABLE void dragTo(qint64 positionMs);
    Q_INVOKABLE void endDrag();
    // Overlay.
    Q_INVOKABLE void interact();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void hideControls();
    // Failure card and "Up next".
    Q_INVOKABLE void retry();
    Q_INVOKABLE void playNow();
    Q_INVOKABLE void cancelUpNext();
    // Settings: each is stored as a preference edit.
    Q_INVOKABLE void chooseAspect(const QString& aspect);
    Q_INVOKABLE void chooseSpeed(double speed);
    // "" for automatic.
    Q_INVOKABLE void chooseAudio(const QString& trackId);
    // "off", "automatic" or a track id.
    Q_INVOKABLE void chooseSubtitles(const QString& choice);
    Q_INVOKABLE void toggleSubtitles();
    // The neighbouring channel for a live channel that can switch, else the next or previous episode.
    Q_INVOKABLE bool canStep(int direction) const;
    Q_INVOKABLE void step(int direction);
    Q_INVOKABLE void leave();
    // Position texts and speed figures as the screen prints them.
    Q_INVOKABLE static QString timeText(qint64 ms);
    Q_INVOKABLE static QString speedText(double speed);

    QVariantMap item() const { return item_; }
    void setItem(const QVariantMap& item);
    QString streamUrl() const;
    void setStreamUrl(const QString& url);
    qint64 resumePositionMs() const { return resumePositionMs_; }
    void setResumePositionMs(qint64 positionMs);
    QVariantMap preferences() const { return prefs_; }
    void setPreferences(const QVariantMap& preferences);
    bool offline() const { return offline_; }
    void setOffline(bool offline);
    bool hasNext() const { return hasNext_; }
    void setHasNext(bool hasNext);
    bool hasPrevious() const { return hasPrevious_; }
    void setHasPrevious(bool hasPrevious);
    bool canChangeChannel() const { return canChangeChannel_; }
    void setCanChangeChannel(bool canChange);

    PlaybackSession* session() const { return session_.get(); }
    bool live() const;
    bool episode() const;
    bool seekable() const;
    bool playing() const;
    bool buffering() const;
    bool ended() const;
    qint64 position() const;
    qint64 displayedPosition() const;
    qint64 duration() const;
    qint64 buffered() const;
    bool controlsVisible() const { return controlsVisible_; }
    bool reconnecting() const { return reconnecting_; }
    int reconnectAttempt() const { return budget_.attempt(); }
    int reconnectLimit() const { return budget_.limit(); }
    bool failed() const { return failed_; }
    bool upNextShown() const { return upNextSince_.has_value(); }
    qint64 upNextRemainingMs() const;
    int upNextTotalMs() const { return timings_.upNextMs; }
    bool scrubbing() const { return scrub_.active() || dragPosition_.has_value(); }
    bool muted() const { return muted_; }
    QVariantList audioTracks() const;
    QVariantList subtitleTracks() const;
    QString audioTrack() const;
    QString subtitleTrack() const;
    bool audioChosen() const { return audioChosen_; }
    bool subtitleChosen() const { return subtitleChosen_; }
    double speed() const;
    QString aspect() const;
    bool subtitlesEnabled() const;

signals:
    void inputsChanged();
    void preferencesChanged();
    void changed();
    void progress(const QString& itemId, qint64 positionMs, qint64 durationMs);
    // Only the keys that changed.
    void preferencesEdited(const QVariantMap& changes);
    void nextRequested();
    void previousRequested();
    void channelStepRequested(int step);
    void leaveRequested();
    void controlsShown();
    void controlsHidden();

private:
    qint64 now() const { return clock_.elapsed(); }
    void openMedia();
    void tick();
    void saveSnapshot();
    void onError(const QString& message);
    void onCompleted(bool completed);
    void onPlaying(bool playing);
    void onTracks();
    void stopped();
    void fail();
    void reconnectNow();
    void applySpeed();
    void applyTrackPreferences(const QVariantMap& prefs);
    void editPreferences(const QVariantMap& changes);
    void upNextTick();

    PlaybackTimings timings_;
    QElapsedTimer clock_;
    std::unique_ptr<PlaybackSession> session_;
    bool started_ = false;
    bool closed_ = false;
    bool complete_ = false;

    QVariantMap item_;
    QString streamUrl_;
    qint64 resumePositionMs_ = 0;
    QVariantMap prefs_;
    bool offline_ = false;
    bool hasNext_ = false;
    bool hasPrevious_ = false;
    bool canChangeChannel_ = false;
    bool gamepad_ = false;
    QString deviceLanguage_;
    bool panelOpen_ = false;
    bool pointerOverBars_ = false;

    ReconnectBudget budget_{timings_};
    std::unique_ptr<ProgressCheckpoints> checkpoints_;
    KeyScrub scrub_;
    std::optional<qint64> dragPosition_;
    QTimer tickTimer_;
    QTimer reconnectTimer_;
    QTimer scrubTimer_;
    QTimer upNextTimer_;

    bool controlsVisible_ = true;
    bool failed_ = false;
    bool reconnecting_ = false;
    bool playIntent_ = true;
    bool tracksApplied_ = false;
    bool audioChosen_ = false;
    bool subtitleChosen_ = false;
    bool muted_ = false;
    bool nextAsked_ = false;
    qint64 lastInteraction_ = 0;
    std::optional<qint64> playingSince_;
    std::optional<qint64> upNextSince_;
};
