#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class PlaybackSession;

// What the desktop's media widget shows for the title on screen.
struct MprisTrack {
    QString id;        // stable per title, e.g. "movie:42"; becomes the track's object path
    QString title;
    QString series;    // the series or channel group, shown as the album
    QString artUrl;    // poster or logo, when there is one
    bool live = false; // live channels neither seek nor change speed
    bool canGoNext = false;
    bool canGoPrevious = false;
};

// What the playback screen does when the desktop asks; unset ones fall back to the session itself.
struct MprisActions {
    std::function<void()> raise;
    std::function<void()> quit;
    std::function<void()> play;
    std::function<void()> pause;
    std::function<void()> playPause;
    std::function<void()> next;
    std::function<void()> previous;
    std::function<void()> stop;                // leaving the player; unset pauses
    std::function<void(double)> setSpeed;      // stores the viewer's speed choice; unset sets the rate
    std::function<void(double)> setVolume;     // 0…1
};

// The media keys and the desktop's media widget: OLVA as an MPRIS player on the session bus,
// following whichever playback session the playback screen hands it.
class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr auto serviceName = "org.mpris.MediaPlayer2.olva";
    static constexpr auto objectPath = "/org/mpris/MediaPlayer2";

    MprisService(QDBusConnection bus, MprisActions actions, QObject* parent = nullptr);
    ~MprisService() override;

    // Claims the well-known name; false when the bus is absent or another OLVA holds it.
    bool registerOnBus();

    // The session on screen and its title; nullptr when the player closes.
    void follow(PlaybackSession* session, MprisTrack track = {});
    void setVolume(double volume); // what the screen shows, 0…1

    // Read by the bus adaptors.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qint64 positionUs() const;
    double rate() const { return rate_; }
    double volume() const { return volume_; }
    double minimumRate() const;
    double maximumRate() const;
    bool hasSession() const { return !session_.isNull(); }
    bool canSeek() const;
    const MprisTrack& track() const { return track_; }

    // Called by the bus adaptors.
    void raise();
    void quit();
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seekBy(qint64 offsetUs);
    void setPosition(const QString& trackPath, qint64 positionUs);
    void requestRate(double rate);
    void requestVolume(double volume);

signals:
    void seeked(qint64 positionUs);

private:
    QString trackPath() const;
    void sessionMoved(qint64 positionMs);
    void announce(const QStringList& names);

    QDBusConnection bus_;
    MprisActions actions_;
    QPointer<PlaybackSession> session_;
    QMetaObject::Connection watching_[5];
    MprisTrack track_;
    double rate_ = 1.0;
    double volume_ = 1.0;
    qint64 lastPositionMs_ = 0;
    bool registered_ = false;
};
