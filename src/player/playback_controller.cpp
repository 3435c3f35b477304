/*
 * Drives the playback screen's session for its whole life. start() opens one session, wires its
 * signals and registers the screen with NowPlaying; close() takes a final checkpoint and drops it.
 * Errors, stalls and live or early ends all go to onError(). onError() spends the ReconnectBudget
 * on timed reopens through openMedia(), resuming on-demand media where it stopped, or calls fail()
 * once the budget is spent. A periodic tick hides the overlay, tracks unbroken play time, saves
 * due checkpoints and refills the budget. A finished episode leads to the "Up next" countdown or
 * to a leave request.
 */
#include "player/playback_controller.h"

#include "player/engine.h"
#include "player/languages.h"
#include "player/mpv_player.h"
#include "player/now_playing.h"
#include "player/playback_session.h"

#include <QLocale>
#include <algorithm>
#include <mpv/client.h>

namespace {

// The full screen gets a 64 MiB buffer, twice the preview's.
constexpr qint64 screenBufferBytes = 64 * 1024 * 1024;

// A missing key or empty text becomes nullopt, so an unset language preference means no preference
// at all.
std::optional<QString> textOf(const QVariant& value)
{
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A picture with no sound: a link to an image, not a stream. Reopening it would not help.
bool onlyAPicture(PlaybackSession& session)
{
    if (!session.audioTracks().isEmpty())
        return false;
    char* image = mpv_get_property_string(session.player()->handle(), "current-tracks/video/image");
    // A null result (property unavailable) counts as not a still image.
    const bool still = image && qstrcmp(image, "yes") == 0;
    mpv_free(image);
    return still;
}

} // namespace

PlaybackController::PlaybackController(QObject* parent)
    : QObject(parent), deviceLanguage_(QLocale::system().name().section(u'_', 0, 0))
{
    clock_.start();
    // Deprecated codes some systems still report.
    if (deviceLanguage_ == u"iw")
        deviceLanguage_ = QStringLiteral("he");
    else if (deviceLanguage_ == u"in")
        deviceLanguage_ = QStringLiteral("id");
    reconnectTimer_.setSingleShot(true);
    scrubTimer_.setSingleShot(true);
    connect(&tickTimer_, &QTimer::timeout, this, &PlaybackController::tick);
    connect(&reconnectTimer_, &QTimer::timeout, this, &PlaybackController::reconnectNow);
    connect(&scrubTimer_, &QTimer::timeout, this, &PlaybackController::commitScrub);
    connect(&upNextTimer_, &QTimer::timeout, this, &PlaybackController::upNextTick);
}

PlaybackController::~PlaybackController()
{
    close();
}

void PlaybackController::componentComplete()
{
    complete_ = true;
    start();
}

void PlaybackController::start()
{
    // start() runs at most once and never after close(), so a later setItem() that calls it again
    // changes nothing; the kind and title are read only here.
    if (started_ || closed_)
        return;
    started_ = true;
    tickTimer_.setInterval(timings_.tickMs);
    upNextTimer_.setInterval(timings_.upNextRefreshMs);
    // A negative resume position is clamped to 0.
    checkpoints_ = std::make_unique<ProgressCheckpoints>(timings_, live(), std::max<qint64>(resumePositionMs_, 0));
    session_ = PlaybackEngine::current().open(screenBufferBytes, live() && !offline_, item_.value("title").toString());
    PlaybackSession* s = session_.get();
    s->setStallTimeout(timings_.stallAfterMs);
    connect(s, &PlaybackSession::errorOccurred, this, &PlaybackController::onError);
    // A stalled player is a stream that went away without saying so: reopened like one that ended early.
    connect(s, &PlaybackSession::stalled, this, [this] { onError(QStringLiteral("ended")); });
    connect(s, &PlaybackSession::completedChanged, this, &PlaybackController::onCompleted);
    connect(s, &PlaybackSession::playingChanged, this, &PlaybackController::onPlaying);
    connect(s, &PlaybackSession::tracksChanged, this, &PlaybackController::onTracks);
    connect(s, &PlaybackSession::trackChanged, this, &PlaybackController::changed);
    connect(s, &PlaybackSession::bufferingChanged, this, &PlaybackController::changed);
    connect(s, &PlaybackSession::durationChanged, this, [this] {
        applySpeed();
        emit changed();
    });
    tickTimer_.start();
    lastInteraction_ = now();
    emit changed();
    // The screen is registered before the media opens, so outside followers see it even while the
    // URL is still unknown.
    NowPlaying::instance().show(this);
    openMedia();
}

void PlaybackController::close()
{
    if (closed_)
        return;
    closed_ = true;
    NowPlaying::instance().end(this);
    if (session_) {
        // A pending key scrub is committed before the final snapshot, so the position it records
        // is the one the viewer chose.
        commitScrub();
        saveSnapshot();
    }
    tickTimer_.stop();
    reconnectTimer_.stop();
    scrubTimer_.stop();
    upNextTimer_.stop();
    if (session_) {
        session_->disconnect(this);
        // Moving the session into a local leaves session_ null while changed() is emitted; the old
        // session is destroyed at the end of this block.
        auto gone = std::move(session_);
        emit changed();
    }
}

void PlaybackController::openMedia()
{
    const QString url = streamUrl();
    // Without a URL nothing opens yet; setStreamUrl() calls this again once one arrives.
    if (!session_ || closed_ || url.isEmpty())
        return;
    std::optional<qint64> start;
    // Live media always opens without a start position; on-demand media starts at resumeFrom()
    // only when it is positive.
    if (!live() && checkpoints_->resumeFrom() > 0)
        start = checkpoints_->resumeFrom();
    session_->open(url, start, playIntent_);
}

void PlaybackController::tick()
{
    if (closed_ || !session_)
        return;
    const qint64 t = now();
    const bool isPlaying = session_->playing();
    // The fourth field is true while either the failure card or Up next is showing; the last is
    // the time since the viewer last interacted.
    if (overlayHides({controlsVisible_, isPlaying, panelOpen_, failed_ || upNextShown(), scrubbing(),
                      pointerOverBars_, gamepad_, t - lastInteraction_},
                     timings_)) {
        // No changed() here; the one at the end of tick() covers the hidden overlay.
        controlsVisible_ = false;
        emit controlsHidden();
    }
    // Any pause or stall clears playingSince_, so the play time passed to checkpoints covers only
    // unbroken play.
    if (!isPlaying)
        playingSince_.reset();
    else if (!playingSince_)
        playingSince_ = t;
    if (checkpoints_->due(t))
        saveSnapshot();
    budget_.refill(t, isPlaying, reconnecting_);
    emit changed();
}

void PlaybackController::saveSnapshot()
{
    if (!session_)
        return;
    // Playing since 10 000 ms with now() at 25 000 ms gives playingFor 15 000 ms.
    const std::optional<qint64> playingFor = playingSince_ ? std::optional(now() - *playingSince_) : std::nullopt;
    const auto record = checkpoints_->take(session_->position(), session_->duration(), session_->completed(),
                                           playingFor);
    // progress is emitted only when the checkpoints return a record.
    if (record)
        emit progress(item_.value("id").toString(), record->positionMs, record->durationMs);
}

void PlaybackController::onError(const QString& message)
{
    // While a reopen is scheduled, further errors do not spend the budget again.
    if (closed_ || !session_ || reconnectTimer_.isActive())
        return;
    // A hiccup the player got over by itself.
    if (message != u"ended" && session_->playing() && !session_->buffering())
        return;
    if (const auto delay = budget_.take()) {
        // Where it stopped, read now: the player forgets it once the media is gone.
        if (!live() && session_->position() > 0)
            checkpoints_->setResumeFrom(session_->position());
        // reconnecting_ stays true until onPlaying() sees play resume after the timer has fired.
        reconnecting_ = true;
        reconnectTimer_.start(*delay);
    } else {
        fail();
    }
    emit changed();
}

void PlaybackController::fail()
{
    reconnectTimer_.stop();
    reconnecting_ = false;
    failed_ = true;
    controlsVisible_ = true;
    // Pausing keeps the failed session from carrying on behind the failure card.
    session_->pause();
    emit controlsShown();
    emit changed();
}

void PlaybackController::reconnectNow()
{
    if (closed_ || !session_)
        return;
    openMedia();
}

void PlaybackController::onCompleted(bool completed)
{
    if (!completed || closed_)
        return;
    // A live stream should never complete, so completion counts as a dropped stream.
    if (live())
        onError(QStringLiteral("ended"));
    else
        stopped();
    emit changed();
}

void PlaybackController::stopped()
{
    const auto ending = playbackEnding(session_->position(), session_->duration(), timings_.earlyEndMarginMs);
    // A CUT ending online is treated as a drop and reopened; offline files are taken as they end.
    if (ending == PlaybackEnding::CUT && !offline_) {
        onError(QStringLiteral("ended"));
        return;
    }
    controlsVisible_ = true;
    emit controlsShown();
    saveSnapshot();
    // Only a finished episode goes on to Up next or leaving; other endings keep the screen with
    // its controls shown.
    if (ending != PlaybackEnding::FINISHED || !episode())
        return;
    // autoplayNext counts as on when the preference is absent.
    if (prefs_.value("autoplayNext", true).toBool() && hasNext_ && !offline_) {
        upNextSince_ = now();
        upNextTimer_.start();
    } else {
        emit leaveRequested();
    }
}

void PlaybackController::onPlaying(bool isPlaying)
{
    if (closed_)
        return;
    // A still image fails at once, without spending reconnect attempts on it.
    if (isPlaying && onlyAPicture(*session_)) {
        fail();
        return;
    }
    // A reconnect counts as recovered only once its timer has fired and play has resumed; the
    // budget is told when.
    if (isPlaying && reconnecting_ && !reconnectTimer_.isActive()) {
        reconnecting_ = false;
        budget_.resumed(now());
    }
    // A change in playing restarts the overlay's idle countdown as an interaction would.
    lastInteraction_ = now();
    emit changed();
}

void PlaybackController::onTracks()
{
    if (!session_)
        return;
    // Preferences are applied once, at the first track list that has any audio or subtitle track,
    // so later track updates keep the viewer's own choices.
    if (!tracksApplied_ && (!session_->audioTracks().isEmpty() || !session_->subtitleTracks().isEmpty())) {
        tracksApplied_ = true;
        applyTrackPreferences(prefs_);
    }
    emit changed();
}

void PlaybackController::applySpeed()
{
    if (session_)
        session_->setRate(speed());
}

void PlaybackController::applyTrackPreferences(const QVariantMap& prefs)
{
    if (!session_)
        return;
    if (const auto audio = preferredAudioTrack(session_->audioTracks(), textOf(prefs.value("audioLanguage"))))
        session_->setAudioTrack(*audio);
    // subtitlesEnabled defaults to true; when false, subtitles are turned off ("no") and no
    // language matching is done.
    if (!prefs.value("subtitlesEnabled", true).toBool()) {
        session_->setSubtitleTrack(QStringLiteral("no"));
        return;
    }
    const auto subtitle =
        preferredSubtitleTrack(session_->subtitleTracks(), textOf(prefs.value("subtitleLanguage")), deviceLanguage_);
    if (subtitle)
        session_->setSubtitleTrack(*subtitle);
}

void PlaybackController::editPreferences(const QVariantMap& changes)
{
    // Keys are merged one by one; keys absent from changes keep their values, while
    // preferencesEdited carries only the changed keys.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        prefs_.insert(it.key(), it.value());
    applySpeed();
    emit preferencesChanged();
    emit preferencesEdited(changes);
}

void PlaybackController::upNextTick()
{
    if (closed_ || !upNextSince_)
        return;
    // Once the countdown drops below 1 ms, the next item is requested without waiting for the
    // viewer.
    if (upNextRemainingMs() < 1) {
        playNow();
        return;
    }
    emit changed();
}
