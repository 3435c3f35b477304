/*
 * Maps SDL controller events to key events. Buttons translate directly to a key and a game-pad
 * scan code. The two triggers, which SDL reports as axes, go through a held flag per controller
 * and trigger, so only crossing a threshold produces a press or a release.
 */
#include "ui/desktop/gamepad_keys.h"

#include "ui/kit/input_mode.h"

namespace {
constexpr Sint16 triggerPressAt = 16384;
constexpr Sint16 triggerReleaseBelow = 8192;

std::optional<GamepadKey> buttonKey(Uint8 button)
{
    using M = InputMode;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadKey{Qt::Key_Up, M::gamepadDpadUp};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadKey{Qt::Key_Down, M::gamepadDpadDown};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadKey{Qt::Key_Left, M::gamepadDpadLeft};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadKey{Qt::Key_Right, M::gamepadDpadRight};
    case SDL_CONTROLLER_BUTTON_A: return GamepadKey{Qt::Key_Select, M::gamepadButtonA};
    // Escape rather than the system's back key: pop-ups close on it too
    case SDL_CONTROLLER_BUTTON_B: return GamepadKey{Qt::Key_Escape, M::gamepadButtonB};
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadKey{Qt::Key_Escape, M::gamepadButtonSelect};
    case SDL_CONTROLLER_BUTTON_START: return GamepadKey{Qt::Key_Menu, M::gamepadButtonStart};
    // the player steps channels when it can switch them and episodes otherwise
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadKey{Qt::Key_MediaPrevious, M::gamepadLeftShoulder};
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadKey{Qt::Key_MediaNext, M::gamepadRightShoulder};
    default: return std::nullopt;
    }
}

std::optional<GamepadKey> triggerKey(Uint8 axis)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadKey{Qt::Key_AudioRewind, InputMode::gamepadLeftTrigger};
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadKey{Qt::Key_AudioForward, InputMode::gamepadRightTrigger};
    default: return std::nullopt;
    }
}
}

std::optional<GamepadKey> GamepadKeyMapper::map(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto key = buttonKey(event.cbutton.button);
        // Down and up events share one mapping and differ only in pressed.
        if (key)
            key->pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
        return key;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto key = triggerKey(event.caxis.axis);
        if (!key)
            return std::nullopt;
        // operator[] creates a false flag the first time a controller and trigger pair is seen.
        bool& held = triggerHeld_[{event.caxis.which, event.caxis.axis}];
        // Pulling to 20000 presses, easing back to 12000 sends nothing, and dropping to 5000
        // releases. Values between the thresholds, and further motion on the same side, produce
        // nothing.
        if (!held && event.caxis.value >= triggerPressAt)
            held = true;
        else if (held && event.caxis.value < triggerReleaseBelow)
            held = false;
        else
            return std::nullopt;
        key->pressed = held;
        return key;
    }
    default:
        return std::nullopt;
    }
}

void GamepadKeyMapper::forget(SDL_JoystickID controller)
{
    for (auto it = triggerHeld_.begin(); it != triggerHeld_.end();) {
        // Erasing through the returned iterator keeps the loop valid while entries are removed.
        if (it.key().first == controller)
            it = triggerHeld_.erase(it);
        else
            ++it;
    }
}
