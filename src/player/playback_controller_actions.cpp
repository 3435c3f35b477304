// What the viewer does on the playback screen, and what the screen reads back.

#include "player/playback_controller.h"

#include "player/languages.h"
#include "player/playback_session.h"
#include "text/format.h"

#include <algorithm>

namespace {

// A track with no language or channel count gets invalid QVariants for those keys; languageName
// falls back to an empty string when it knows no name.
QVariantList trackVariants(const QList<PlaybackTrack>& tracks)
{
    QVariantList list;
    for (const auto& track : tracks) {
        list.append(QVariantMap{
            {QStringLiteral("id"), track.id},
            {QStringLiteral("title"), track.title},
            {QStringLiteral("language"), track.language ? QVariant(*track.language) : QVariant()},
            {QStringLiteral("languageName"), track.language ? QVariant(languageName(track.language).value_or(QString()))
                                                            : QVariant()},
            {QStringLiteral("channels"), track.channels ? QVariant(*track.channels) : QVariant()}});
    }
    return list;
}

// Gives the matching track's normalized language code, or an invalid QVariant when no track
// matches or its language does not normalize.
QVariant languageOf(const QList<PlaybackTrack>& tracks, const QString& id)
{
    for (const auto& track : tracks) {
        if (track.id == id) {
            const auto code = normalizeLanguage(track.language);
            return code ? QVariant(*code) : QVariant();
        }
    }
    return {};
}

bool hasTrack(const QList<PlaybackTrack>& tracks, const QString& id)
{
    return std::any_of(tracks.begin(), tracks.end(), [&](const auto& t) { return t.id == id; });
}

// The aspect's name as the view and the store know it; "fill" is the crop of older stores.
QString storedAspect(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper == u"FILL")
        return QStringLiteral("CROP");
    // "fill" and "FILL" become "CROP"; any text videoAspectFrom rejects falls back to "FIT".
    return videoAspectFrom(upper) ? upper : QStringLiteral("FIT");
}

} // namespace

void PlaybackController::togglePlay()
{
    // A live channel cannot be paused or resumed this way.
    if (!session_ || live())
        return;
    interact();
    // On a completed item the toggle starts over from the beginning instead.
    if (session_->completed()) {
        seekTo(0);
        play();
        return;
    }
    // playIntent_ keeps what the viewer asked for, and openMedia() passes it on when it reopens
    // the media.
    playIntent_ = !session_->playing();
    session_->playOrPause();
}

void PlaybackController::play()
{
    if (!session_)
        return;
    // Unlike pause(), play() also works on a live channel.
    playIntent_ = true;
    session_->play();
}

void PlaybackController::pause()
{
    if (!session_ || live())
        return;
    playIntent_ = false;
    session_->pause();
}

void PlaybackController::seekTo(qint64 positionMs)
{
    if (!session_ || !seekable())
        return;
    // With a duration of 90 000 ms, a request for 95 000 seeks to 90 000 and one for -5 000 seeks
    // to 0.
    const qint64 target = std::clamp(positionMs, qint64(0), duration());
    session_->seek(target);
    interact();
    // Every seek offers a checkpoint (not completed, no play time), so the new position can be
    // reported straight away.
    const auto record = checkpoints_->take(target, duration(), false, std::nullopt);
    if (record)
        emit progress(item_.value("id").toString(), record->positionMs, record->durationMs);
    emit changed();
}

void PlaybackController::seekBy(qint64 deltaMs)
{
    // seekTo() clamps the computed target again.
    if (seekable())
        seekTo(PlaybackRules::seek(position(), deltaMs, duration()));
}

void PlaybackController::startOver()
{
    if (seekable())
        seekTo(0);
    // play() runs even when nothing was seekable, as on a live channel.
    play();
}

void PlaybackController::toggleMute()
{
    if (!session_)
        return;
    muted_ = !muted_;
    // Unmuting always restores volume 100, whatever the level was before.
    session_->setVolume(muted_ ? 0 : 100);
    emit changed();
}

void PlaybackController::scrubKey(int direction)
{
    if (!seekable())
        return;
    scrub_.step(direction, position(), duration());
    interact();
    // Each step restarts the commit timer, so quick steps add up to one seek, made scrubCommitMs
    // after the last step.
    scrubTimer_.start(timings_.scrubCommitMs);
    emit changed();
}

void PlaybackController::commitScrub()
{
    scrubTimer_.stop();
    // commit() gives a target only when a scrub is pending; close() relies on this too.
    const auto target = scrub_.commit();
    if (target)
        seekTo(*target);
    emit changed();
}

void PlaybackController::dragTo(qint64 positionMs)
{
    if (!seekable())
        return;
    // A drag only moves displayedPosition(); the seek waits for endDrag().
    dragPosition_ = std::clamp(positionMs, qint64(0), duration());
    interact();
    emit changed();
}

void PlaybackController::endDrag()
{
    // std::exchange clears the drag before the seek, so scrubbing() is already false when
    // changed() is emitted.
    const auto target = std::exchange(dragPosition_, std::nullopt);
    if (target)
        seekTo(*target);
    emit changed();
}

void PlaybackController::interact()
{
    lastInteraction_ = now();
}

void PlaybackController::reveal()
{
    interact();
    // interact() runs even when the controls are already up, which postpones their hiding.
    if (controlsVisible_)
        return;
    controlsVisible_ = true;
    emit controlsShown();
    emit changed();
}

void PlaybackController::hideControls()
{
    if (!controlsVisible_)
        return;
    controlsVisible_ = false;
    emit controlsHidden();
    emit changed();
}

void PlaybackController::retry()
{
    if (!session_)
        return;
    reconnectTimer_.stop();
    reconnecting_ = false;
    // A manual retry restores the full budget and clears the failure card before reopening.
    budget_.reset();
    failed_ = false;
    playIntent_ = true;
    // On-demand media reopens where it stopped; live reopens without a start position.
    if (!live() && session_->position() > 0)
        checkpoints_->setResumeFrom(session_->position());
    interact();
    openMedia();
    emit changed();
}

void PlaybackController::playNow()
{
    // nextAsked_ is never cleared, so nextRequested is emitted at most once per controller.
    if (!upNextSince_ || nextAsked_)
        return;
    nextAsked_ = true;
    upNextTimer_.stop();
    upNextSince_.reset();
    emit changed();
    emit nextRequested();
}

void PlaybackController::cancelUpNext()
{
    upNextTimer_.stop();
    upNextSince_.reset();
    emit changed();
    // Cancelling the countdown leaves the screen instead of staying on the ended episode.
    emit leaveRequested();
}

void PlaybackController::chooseAspect(const QString& aspect)
{
    interact();
    editPreferences({{QStringLiteral("aspect"), storedAspect(aspect)}});
}

void PlaybackController::chooseSpeed(double speed)
{
    // Speed cannot change on live; speed() also passes the stored value through effectiveSpeed.
    if (live())
        return;
    interact();
    editPreferences({{QStringLiteral("speed"), speed}});
}

void PlaybackController::chooseAudio(const QString& trackId)
{
    if (!session_)
        return;
    interact();
    // An empty or unknown id means automatic: the stored language is cleared and the current track
    // is left as it is.
    if (trackId.isEmpty() || !hasTrack(session_->audioTracks(), trackId)) {
        audioChosen_ = false;
        editPreferences({{QStringLiteral("audioLanguage"), QVariant()}});
        return;
    }
    audioChosen_ = true;
    session_->setAudioTrack(trackId);
    editPreferences({{QStringLiteral("audioLanguage"), languageOf(session_->audioTracks(), trackId)}});
}

void PlaybackController::chooseSubtitles(const QString& choice)
{
    if (!session_)
        return;
    interact();
    const bool track = hasTrack(session_->subtitleTracks(), choice);
    // Only "off" disables subtitles; "automatic" and unknown choices store no language, a real
    // track stores its language.
    QVariantMap changes{
        {QStringLiteral("subtitlesEnabled"), choice != u"off"},
        {QStringLiteral("subtitleLanguage"), track ? languageOf(session_->subtitleTracks(), choice) : QVariant()}};
    subtitleChosen_ = track;
    if (track) {
        session_->setSubtitleTrack(choice);
    } else {
        // For choices that are not a track, the merged preferences are applied first, so the
        // session follows the automatic pick or turns subtitles off.
        QVariantMap next = prefs_;
        next.insert(changes);
        applyTrackPreferences(next);
    }
    editPreferences(changes);
}

void PlaybackController::toggleSubtitles()
{
    // With no subtitle tracks the toggle does nothing and stores nothing.
    if (!session_ || session_->subtitleTracks().isEmpty())
        return;
    interact();
    QVariantMap next = prefs_;
    next.insert(QStringLiteral("subtitlesEnabled"), !subtitlesEnabled());
    applyTrackPreferences(next);
    editPreferences({{QStringLiteral("subtitlesEnabled"), next.value("subtitlesEnabled")}});
}

void PlaybackController::setItem(const QVariantMap& item)
{
    if (item == item_)
        return;
    item_ = item;
    emit inputsChanged();
    // After completion a new item calls start(), which does nothing once the screen has started.
    if (complete_)
        start();
}

QString PlaybackController::streamUrl() const
{
    // An explicitly set URL wins over the item's "streamUrl".
    return streamUrl_.isEmpty() ? item_.value("streamUrl").toString() : streamUrl_;
}

void PlaybackController::setStreamUrl(const QString& url)
{
    if (url == streamUrl_)
        return;
    const bool hadUrl = !streamUrl().isEmpty();
    streamUrl_ = url;
    emit inputsChanged();
    // The URL may be resolved after the screen appeared; it opens once.
    if (started_ && !hadUrl)
        openMedia();
}

void PlaybackController::setResumePositionMs(qint64 positionMs)
{
    if (positionMs == resumePositionMs_)
        return;
    resumePositionMs_ = positionMs;
    // The new resume position applies only while nothing has loaded (session not ready, position
    // 0); before start(), start() reads resumePositionMs_ itself.
    if (checkpoints_ && !session_->isReady() && session_->position() == 0)
        checkpoints_->setResumeFrom(std::max<qint64>(positionMs, 0));
    emit inputsChanged();
}

void PlaybackController::setPreferences(const QVariantMap& preferences)
{
    if (preferences == prefs_)
        return;
    prefs_ = preferences;
    // The stored speed may have changed, so the session's rate is updated at once.
    applySpeed();
    emit preferencesChanged();
}

void PlaybackController::setOffline(bool offline)
{
    if (offline == offline_)
        return;
    offline_ = offline;
    emit inputsChanged();
}

void PlaybackController::setHasNext(bool hasNext)
{
    if (hasNext == hasNext_)
        return;
    hasNext_ = hasNext;
    emit inputsChanged();
}

bool PlaybackController::live() const
{
    return item_.value("kind").toString() == u"LIVE";
}

bool PlaybackController::episode() const
{
    return item_.value("kind").toString() == u"EPISODE";
}

bool PlaybackController::seekable() const
{
    // A live item, or one whose duration is not yet known (0), cannot be sought.
    return !live() && duration() > 0;
}

bool PlaybackController::playing() const
{
    return session_ && session_->playing();
}

bool PlaybackController::buffering() const
{
    return session_ && session_->buffering();
}

bool PlaybackController::ended() const
{
    return session_ && !live() && session_->completed();
}

qint64 PlaybackController::position() const
{
    return session_ ? session_->position() : 0;
}

qint64 PlaybackController::displayedPosition() const
{
    if (dragPosition_)
        return *dragPosition_;
    // A drag in progress wins over a key-scrub target, which wins over the playing position.
    return scrub_.target().value_or(position());
}

qint64 PlaybackController::duration() const
{
    return session_ ? session_->duration() : 0;
}

qint64 PlaybackController::buffered() const
{
    return session_ ? session_->buffer() : 0;
}

qint64 PlaybackController::upNextRemainingMs() const
{
    return upNextSince_ ? upNextRemaining(*upNextSince_, now(), timings_.upNextMs) : 0;
}

QVariantList PlaybackController::audioTracks() const
{
    return session_ ? trackVariants(session_->audioTracks()) : QVariantList();
}

QVariantList PlaybackController::subtitleTracks() const
{
    return session_ ? trackVariants(session_->subtitleTracks()) : QVariantList();
}

QString PlaybackController::audioTrack() const
{
    // "no" is the same value applyTrackPreferences sets to turn subtitles off.
    return session_ ? session_->audioTrack() : QStringLiteral("no");
}

QString PlaybackController::subtitleTrack() const
{
    return session_ ? session_->subtitleTrack() : QStringLiteral("no");
}

double PlaybackController::speed() const
{
    return effectiveSpeed(live(), prefs_.value("speed", 1.0).toDouble());
}

QString PlaybackController::aspect() const
{
    return storedAspect(prefs_.value("aspect").toString());
}

bool PlaybackController::subtitlesEnabled() const
{
    return prefs_.value("subtitlesEnabled", true).toBool();
}

QString PlaybackController::timeText(qint64 ms)
{
    return formatTime(ms);
}

QString PlaybackController::speedText(double speed)
{
    return ::speedText(speed);
}
