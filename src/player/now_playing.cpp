/*
 * Keeps one guarded controller pointer in a process-wide singleton and emits changed() only when
 * show() or end() actually replaces it.
 */
#include "player/now_playing.h"

#include "player/playback_controller.h"

NowPlaying& NowPlaying::instance()
{
    static NowPlaying nowPlaying;
    return nowPlaying;
}

PlaybackController* NowPlaying::controller() const
{
    // Being a QPointer, this yields nullptr once the controller is destroyed, even without a call
    // to end().
    return controller_.data();
}

void NowPlaying::show(PlaybackController* controller)
{
    if (controller_ == controller)
        return;
    controller_ = controller;
    emit changed();
}

void NowPlaying::end(PlaybackController* controller)
{
    if (controller_ != controller)
        return;
    controller_ = nullptr;
    emit changed();
}
