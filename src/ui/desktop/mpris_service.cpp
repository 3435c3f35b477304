/*
 * Exposes a playback session as an MPRIS player over D-Bus. The adaptors created in the
 * constructor read the getters and call the request methods, while follow() swaps in the session
 * to mirror and wires its signals to PropertiesChanged announcements. Requests go first to the
 * MprisActions callbacks, so the screen handles them as its own keys would, and fall back to
 * driving the session directly when a callback is unset. Positions are milliseconds inside and
 * microseconds on the bus. Nothing is announced until registerOnBus() succeeds.
 */
#include "ui/desktop/mpris_service.h"

#include "data/settings/preferences.h"
#include "player/playback_session.h"
#include "ui/desktop/mpris_adaptors.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <algorithm>
#include <cmath>

namespace {
// Session positions are milliseconds and MPRIS uses microseconds, so 1500 ms becomes 1500000.
constexpr qint64 usPerMs = 1000;
// A position that moves further than playback could have since the last report is a seek.
constexpr qint64 jumpMs = 2000;

// Returns the allowed speed closest to the rate; on a tie min_element keeps the earlier one, so
// with 1.0 and 1.5 a rate of 1.25 gives 1.0. The list must not be empty, since the result is
// dereferenced.
double nearestSpeed(double rate)
{
    const auto& speeds = PlaybackPreferences::allowedSpeeds;
    return *std::min_element(speeds.begin(), speeds.end(),
                             [rate](double a, double b) { return std::abs(a - rate) < std::abs(b - rate); });
}
} // namespace

MprisService::MprisService(QDBusConnection bus, MprisActions actions, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), actions_(std::move(actions))
{
    // Both adaptors are parented to this service and are destroyed with it.
    new MprisRootAdaptor(this, this);
    new MprisPlayerAdaptor(this, this);
}

MprisService::~MprisService()
{
    // Only what registerOnBus claimed is released.
    if (registered_) {
        bus_.unregisterObject(QString::fromLatin1(objectPath));
        bus_.unregisterService(QString::fromLatin1(serviceName));
    }
}

bool MprisService::registerOnBus()
{
    if (registered_)
        return true;
    // The object goes on the bus before the name, and a refused name withdraws the object again,
    // so a failed call leaves nothing registered and can be retried.
    if (!bus_.isConnected() || !bus_.registerObject(QString::fromLatin1(objectPath), this))
        return false;
    if (!bus_.registerService(QString::fromLatin1(serviceName))) {
        bus_.unregisterObject(QString::fromLatin1(objectPath));
        return false;
    }
    registered_ = true;
    return true;
}

void MprisService::follow(PlaybackSession* session, MprisTrack track)
{
    // Old connections are cut before the swap so a previous session's signals cannot announce for
    // the new one; the five slots are reused by index.
    for (auto& connection : watching_)
        disconnect(connection);
    session_ = session;
    // Without a session the track is reset, so stale metadata, step flags and the live flag do not
    // linger.
    track_ = session ? std::move(track) : MprisTrack{};
    // Seeding the last position keeps the new session's first position report from being announced
    // as a seek.
    lastPositionMs_ = session ? session->position() : 0;
    if (session) {
        const auto status = [this] { announce({QStringLiteral("PlaybackStatus")}); };
        const auto length = [this] { announce({QStringLiteral("Metadata")}); };
        watching_[0] = connect(session, &PlaybackSession::playingChanged, this, status);
        watching_[1] = connect(session, &PlaybackSession::completedChanged, this, status);
        watching_[2] = connect(session, &PlaybackSession::durationChanged, this, length);
        watching_[3] = connect(session, &PlaybackSession::positionChanged, this, &MprisService::sessionMoved);
        // A destroyed session is cleared the same way as the screen closing.
        watching_[4] = connect(session, &QObject::destroyed, this, [this] { follow(nullptr); });
    }
    // Every property that depends on the session or track is announced together, since any of them
    // may differ for the new title.
    announce({"PlaybackStatus", "Metadata", "CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek",
              "MinimumRate", "MaximumRate"});
}

void MprisService::setVolume(double volume)
{
    volume = std::clamp(volume, 0.0, 1.0);
    // An unchanged volume sends no signal.
    if (volume == volume_)
        return;
    volume_ = volume;
    announce({QStringLiteral("Volume")});
}

QString MprisService::playbackStatus() const
{
    // A completed session reports Stopped even though it still exists.
    if (!session_ || session_->completed())
        return QStringLiteral("Stopped");
    return session_->playing() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QString MprisService::trackPath() const
{
    if (!session_)
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    // object paths allow only [A-Za-z0-9_]; a digest of the id keeps them stable and valid
    const QByteArray digest = QCryptographicHash::hash(track_.id.toUtf8(), QCryptographicHash::Sha1).toHex();
    // The id's SHA-1 digest, cut to 16 hex characters, names the track under a fixed prefix; the
    // same id always gives the same path, which setPosition compares against.
    return QStringLiteral("/app/olva/Olva/track/t") + QString::fromLatin1(digest.left(16));
}

QVariantMap MprisService::metadata() const
{
    // The track id is always present, NoTrack when idle; the other keys are added only when they
    // are known.
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackPath()))}};
    if (!session_)
        return map;
    if (!track_.title.isEmpty())
        map.insert(QStringLiteral("xesam:title"), track_.title);
    if (!track_.series.isEmpty())
        map.insert(QStringLiteral("xesam:album"), track_.series);
    if (!track_.artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), track_.artUrl);
    // Live titles and unknown durations get no length; 90000 ms is sent as 90000000.
    if (!track_.live && session_->duration() > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(session_->duration() * usPerMs));
    return map;
}

qint64 MprisService::positionUs() const
{
    return session_ ? session_->position() * usPerMs : 0;
}

double MprisService::minimumRate() const
{
    // Without seeking (no session, or live) the range is pinned to 1.0, so clients offer no speed
    // control.
    return canSeek() ? PlaybackPreferences::allowedSpeeds.front() : 1.0;
}

double MprisService::maximumRate() const
{
    return canSeek() ? PlaybackPreferences::allowedSpeeds.back() : 1.0;
}

bool MprisService::canSeek() const
{
    return session_ && !track_.live;
}

void MprisService::raise()
{
    if (actions_.raise)
        actions_.raise();
}

void MprisService::quit()
{
    if (actions_.quit)
        actions_.quit();
}

void MprisService::play()
{
    if (!session_)
        return;
    // A play action supplied by the screen decides how to resume; only the fallback rewinds a
    // completed session to 0 before playing.
    if (actions_.play) {
        actions_.play();
        return;
    }
    if (session_->completed())
        session_->seek(0);
    session_->play();
}

void MprisService::pause()
{
    if (session_ && actions_.pause)
        actions_.pause();
    else if (session_)
        session_->pause();
}

void MprisService::playPause()
{
    // The fallback chooses by current state: a session that is not playing gets play(), anything
    // else gets pause(), which does nothing without a session.
    if (session_ && actions_.playPause)
        actions_.playPause();
    else if (session_ && !session_->playing())
        play();
    else
        pause();
}

void MprisService::stop()
{
    // There is no session check here; the stop action runs even when idle, while the fallback
    // pause does nothing without a session.
    if (actions_.stop)
        actions_.stop();
    else
        pause();
}

void MprisService::next()
{
    // Requests are dropped when the track cannot step, matching the CanGoNext flag announced.
    if (session_ && track_.canGoNext && actions_.next)
        actions_.next();
}

void MprisService::previous()
{
    if (session_ && track_.canGoPrevious && actions_.previous)
        actions_.previous();
}

void MprisService::seekBy(qint64 offsetUs)
{
    if (!canSeek())
        return;
    // The offset becomes milliseconds, truncated toward zero, and the target is clamped at 0: from
    // 10000 ms, an offset of -15000000 gives -5000, then 0.
    const qint64 target = std::max<qint64>(0, session_->position() + offsetUs / usPerMs);
    // past the end is the same as asking for the next title
    if (session_->duration() > 0 && target >= session_->duration()) {
        next();
        return;
    }
    // Going through setPosition with the current path reuses its bounds checks and emits Seeked.
    setPosition(trackPath(), target * usPerMs);
}

void MprisService::setPosition(const QString& path, qint64 positionUs)
{
    // a request meant for an earlier title, or outside this one, is ignored
    if (!canSeek() || path != trackPath() || positionUs < 0)
        return;
    // A position equal to the duration is accepted and one beyond it is not; the check is skipped
    // while the duration is unknown (0).
    if (session_->duration() > 0 && positionUs > session_->duration() * usPerMs)
        return;
    session_->seek(positionUs / usPerMs);
    // Recording the new position stops the next positionChanged from being taken as a second seek.
    lastPositionMs_ = positionUs / usPerMs;
    emit seeked(positionUs);
}

void MprisService::requestRate(double rate)
{
    // a rate of 0 means pause; anything else becomes the nearest speed the player offers
    if (!session_ || !std::isfinite(rate))
        return;
    // Zero or negative rates pause, and this is checked before canSeek so live titles can still be
    // paused this way.
    if (rate <= 0) {
        pause();
        return;
    }
    if (!canSeek())
        return;
    // A rate above every allowed speed becomes the largest one.
    rate_ = nearestSpeed(rate);
    if (actions_.setSpeed)
        actions_.setSpeed(rate_);
    else
        session_->setRate(rate_);
    // The announced rate comes from rate_, which in this code changes only through requests.
    announce({QStringLiteral("Rate")});
}

void MprisService::requestVolume(double volume)
{
    if (!std::isfinite(volume))
        return;
    // The session's volume is in whole percent, so 0.456 becomes 46.
    volume = std::clamp(volume, 0.0, 1.0);
    if (actions_.setVolume)
        actions_.setVolume(volume);
    else if (session_)
        session_->setVolume(int(std::lround(volume * 100)));
    // setVolume then stores and announces the value unless it equals the current one.
    setVolume(volume);
}

void MprisService::sessionMoved(qint64 positionMs)
{
    // Forward moves of up to 2000 ms between reports count as playback; a backward move or a
    // bigger jump, e.g. 10000 to 15000 ms, is announced as Seeked.
    const qint64 moved = positionMs - lastPositionMs_;
    lastPositionMs_ = positionMs;
    if (moved < 0 || moved > jumpMs)
        emit seeked(positionMs * usPerMs);
}

// Every property announced here belongs to the player interface.
void MprisService::announce(const QStringList& names)
{
    // Before registration changes are dropped, not queued.
    if (!registered_)
        return;
    QVariantMap changed;
    // Names not handled below are skipped and left out of the changed map.
    for (const QString& name : names) {
        if (name == u"PlaybackStatus")
            changed.insert(name, playbackStatus());
        else if (name == u"Metadata")
            changed.insert(name, metadata());
        else if (name == u"Rate")
            changed.insert(name, rate_);
        else if (name == u"Volume")
            changed.insert(name, volume_);
        else if (name == u"CanGoNext")
            changed.insert(name, session_ && track_.canGoNext);
        else if (name == u"CanGoPrevious")
            changed.insert(name, session_ && track_.canGoPrevious);
        else if (name == u"CanPlay" || name == u"CanPause")
            changed.insert(name, hasSession());
        else if (name == u"CanSeek")
            changed.insert(name, canSeek());
        else if (name == u"MinimumRate")
            changed.insert(name, minimumRate());
        else if (name == u"MaximumRate")
            changed.insert(name, maximumRate());
    }
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(objectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty list is the invalidated-properties argument; every value is sent inline.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    bus_.send(signal);
}
