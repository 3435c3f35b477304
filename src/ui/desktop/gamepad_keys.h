#pragma once

#include <QHash>
#include <QtGlobal>
#include <SDL.h>
#include <optional>
#include <utility>

// A game-pad button as the key event the kit already understands: the key, and the button's
// USB HID usage (page 0x05FF) as the native scan code, which tells the input mode it came from a
// game pad.
struct GamepadKey {
    int key = 0;
    quint32 scanCode = 0;
    bool pressed = false;

    bool operator==(const GamepadKey&) const = default;
};

// Turns SDL game-controller events into key presses and releases. Triggers are axes: one counts
// as pressed once pulled past half way and as released once let back below a quarter, so a
// trigger resting near a threshold does not chatter.
class GamepadKeyMapper {
public:
    std::optional<GamepadKey> map(const SDL_Event& event);
    // Releases for every trigger held by a controller that went away.
    void forget(SDL_JoystickID controller);

private:
    QHash<std::pair<SDL_JoystickID, int>, bool> triggerHeld_;
};
