/*
 * Runs a live channel's preview as a small state machine over one PlaybackSession. Any change of
 * channel id, URL or active flag goes through restart(), which drops the old session and opens a
 * fresh one only once the component is complete, active and has a URL. The session's signals feed
 * update() and failure(). failure() either takes a delay from the ReconnectBudget and reopens the
 * same session on the single-shot retry timer, or settles on "failed" when the budget is spent.
 * Each state transition emits changed().
 */
#include "player/live_preview_controller.h"

#include "player/engine.h"

namespace {

constexpr qint64 previewBufferBytes = 32 * 1024 * 1024;

} // namespace

LivePreviewController::LivePreviewController(QObject* parent) : QObject(parent)
{
    clock_.start();
    retryTimer_.setSingleShot(true);
    // The retry reopens the existing session rather than calling restart(), so the budget and its
    // attempt count carry over from one try to the next.
    connect(&retryTimer_, &QTimer::timeout, this, [this] {
        if (session_ && !url_.isEmpty())
            session_->open(url_);
    });
}

LivePreviewController::~LivePreviewController()
{
    stop();
}

void LivePreviewController::componentComplete()
{
    complete_ = true;
    restart();
}

void LivePreviewController::setItem(const QVariantMap& item)
{
    // Only a change of "id" restarts the preview; a new map for the same channel (say with a new
    // title) is stored without restarting or emitting inputsChanged.
    const bool sameChannel = item.value("id") == item_.value("id");
    item_ = item;
    if (sameChannel)
        return;
    emit inputsChanged();
    restart();
}

void LivePreviewController::setStreamUrl(const QString& url)
{
    if (url == url_)
        return;
    url_ = url;
    emit inputsChanged();
    restart();
}

void LivePreviewController::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    emit inputsChanged();
    restart();
}

void LivePreviewController::restart()
{
    stop();
    // Before componentComplete this only leaves the controller idle, so properties set during QML
    // construction open nothing until the component is complete.
    if (!complete_ || !active_ || url_.isEmpty())
        return;
    // generation() changes on every stop and on every open, so restart() moves it on twice.
    ++generation_;
    session_ = PlaybackEngine::current().open(previewBufferBytes, true, item_.value("title").toString());
    budget_.reset();
    playingSince_ = 0;
    hasPlayed_ = false;
    setState(QStringLiteral("loading"));
    PlaybackSession* s = session_.get();
    connect(s, &PlaybackSession::errorOccurred, this, &LivePreviewController::failure);
    connect(s, &PlaybackSession::completedChanged, this, [this](bool completed) {
        // A live channel must not end.
        if (completed)
            failure(QStringLiteral("ended"));
    });
    connect(s, &PlaybackSession::playingChanged, this, &LivePreviewController::update);
    connect(s, &PlaybackSession::bufferingChanged, this, &LivePreviewController::update);
    // The session holds the media until its configuration is done.
    s->open(url_);
    emit changed();
}

void LivePreviewController::stop()
{
    ++generation_;
    retryTimer_.stop();
    if (session_) {
        // Disconnecting before the reset keeps the dying session's signals from reaching failure()
        // or update().
        session_->disconnect(this);
        session_.reset();
    }
    hasPlayed_ = false;
    playingSince_ = 0;
    setState(QStringLiteral("idle"));
    emit changed();
}

void LivePreviewController::update()
{
    // While a retry is pending, session changes are ignored so the "loading" shown for the retry
    // is not overwritten.
    if (!session_ || retryTimer_.isActive())
        return;
    if (!session_->playing() || session_->buffering()) {
        // A preview that has given up stays "failed" even as its session keeps reporting it is not
        // playing.
        if (state_ != u"failed")
            setState(QStringLiteral("loading"));
        return;
    }
    // playingSince_ marks the start of the current stretch of play; 0 means no play since the last
    // open or failure, and failure() resets it.
    if (playingSince_ == 0)
        playingSince_ = now();
    hasPlayed_ = true;
    setState(QStringLiteral("playing"));
    emit changed();
}

void LivePreviewController::failure(const QString& message)
{
    if (!session_ || retryTimer_.isActive())
        return;
    // Errors other than "ended" are ignored while the session is still playing and not buffering.
    if (message != u"ended" && session_->playing() && !session_->buffering())
        return;
    // A channel that played a good while starts its budget afresh.
    if (playingSince_ > 0 && now() - playingSince_ >= timings_.budgetResetAfterMs)
        budget_.reset();
    playingSince_ = 0;
    // take() yields a delay while attempts remain and nothing once they are spent.
    if (const auto delay = budget_.take()) {
        setState(QStringLiteral("loading"));
        retryTimer_.start(*delay);
    } else {
        setState(QStringLiteral("failed"));
    }
    emit changed();
}

void LivePreviewController::setState(const QString& state)
{
    if (state == state_)
        return;
    state_ = state;
    emit changed();
}
