/*
 * Connects the desktop's MPRIS service to whichever playback screen NowPlaying currently shows.
 * actions() builds the service's callbacks, and each one looks up the current controller when it
 * runs. trackOf() turns a controller's item into the metadata the widget shows. An instance
 * reattaches whenever NowPlaying changes, listening to the new controller's inputsChanged, and
 * each refresh hands the service that controller's session and track, or nullptr. The service is
 * held by reference and must outlive the link.
 */
#include "ui/desktop/mpris_playback_link.h"

#include "player/now_playing.h"
#include "player/playback_controller.h"

namespace {

// Runs `act` on the screen on show, if any.
std::function<void()> onScreen(void (*act)(PlaybackController&))
{
    // The controller is looked up on every call rather than captured, so an action reaches
    // whatever screen is shown at that moment and does nothing when none is.
    return [act] {
        if (auto* controller = NowPlaying::instance().controller())
            act(*controller);
    };
}

} // namespace

MprisActions MprisPlaybackLink::actions(std::function<void()> raise, std::function<void()> quit)
{
    MprisActions actions;
    actions.raise = std::move(raise);
    actions.quit = std::move(quit);
    actions.play = onScreen([](PlaybackController& c) { c.play(); });
    actions.pause = onScreen([](PlaybackController& c) { c.pause(); });
    actions.playPause = onScreen([](PlaybackController& c) { c.togglePlay(); });
    actions.next = onScreen([](PlaybackController& c) { c.step(+1); });
    actions.previous = onScreen([](PlaybackController& c) { c.step(-1); });
    actions.stop = onScreen([](PlaybackController& c) { c.leave(); });
    // setSpeed takes an argument, so it cannot go through onScreen, which only wraps argument-less
    // controller calls; it repeats the same lookup.
    actions.setSpeed = [](double speed) {
        if (auto* controller = NowPlaying::instance().controller())
            controller->chooseSpeed(speed);
    };
    return actions;
}

MprisTrack MprisPlaybackLink::trackOf(const PlaybackController& controller)
{
    const QVariantMap item = controller.item();
    MprisTrack track;
    // Kind "movie" and id 42 give "movie:42"; the service hashes this into the track's object
    // path, so it must stay the same for the same title.
    track.id = item.value("kind").toString() + u':' + item.value("id").toString();
    track.title = item.value("title").toString();
    track.series = item.value("subtitle").toString();
    track.artUrl = item.value("artworkUrl").toString();
    track.live = controller.live();
    track.canGoNext = controller.canStep(+1);
    track.canGoPrevious = controller.canStep(-1);
    return track;
}

MprisPlaybackLink::MprisPlaybackLink(MprisService& service, QObject* parent) : QObject(parent), service_(service)
{
    connect(&NowPlaying::instance(), &NowPlaying::changed, this, &MprisPlaybackLink::follow);
    follow();
}

void MprisPlaybackLink::follow()
{
    // The previous controller's connection is dropped first, so only the controller now on screen
    // can trigger refresh.
    disconnect(inputs_);
    controller_ = NowPlaying::instance().controller();
    if (controller_)
        inputs_ = connect(controller_, &PlaybackController::inputsChanged, this, &MprisPlaybackLink::refresh);
    refresh();
}

void MprisPlaybackLink::refresh()
{
    // A controller that has no session yet is reported as no session, which clears the widget.
    if (controller_ && controller_->session())
        service_.follow(controller_->session(), trackOf(*controller_));
    else
        service_.follow(nullptr);
}
