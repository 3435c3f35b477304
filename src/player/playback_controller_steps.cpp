#include "player/playback_controller.h"

// Stepping to the neighbouring title, as the screen's media keys, the desktop's media widget and
// the game pad's shoulders do: channels for a live channel that can switch, else episodes.

bool PlaybackController::canStep(int direction) const
{
    if (direction == 0 || closed_)
        return false;
    if (canChangeChannel_)
        return true;
    if (offline_)
        return false;
    return direction > 0 ? hasNext_ : hasPrevious_;
}

void PlaybackController::step(int direction)
{
    if (!canStep(direction))
        return;
    if (canChangeChannel_)
        emit channelStepRequested(direction > 0 ? 1 : -1);
    else if (direction > 0)
        emit nextRequested();
    else
        emit previousRequested();
}

void PlaybackController::leave()
{
    if (!closed_)
        emit leaveRequested();
}

void PlaybackController::setHasPrevious(bool hasPrevious)
{
    if (hasPrevious == hasPrevious_)
        return;
    hasPrevious_ = hasPrevious;
    emit inputsChanged();
}

void PlaybackController::setCanChangeChannel(bool canChange)
{
    if (canChange == canChangeChannel_)
        return;
    canChangeChannel_ = canChange;
    emit inputsChanged();
}
