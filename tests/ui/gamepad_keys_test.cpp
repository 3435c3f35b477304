/*
 * Checks how GamepadKeyMapper turns SDL controller button and axis events into GamepadKey values
 * of key, scan code and pressed flag, and how InputMode reads those keys. The helpers build
 * zero-initialised SDL events for one button or axis on a given controller id, plus expected press
 * and release values. The tests run the mapper case by case for buttons, step by step through one
 * shared mapper for triggers so held state carries over, and through a window for the switch
 * between gamepad and keyboard navigation.
 */
#include "ui/desktop/gamepad_input.h"
#include "ui/desktop/gamepad_keys.h"
#include "ui/kit/input_mode.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {
SDL_Event button(Uint8 which, bool down, SDL_JoystickID controller = 0)
{
    // The event is value-initialised, so the union fields not set here are zero.
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = controller;
    event.cbutton.button = which;
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event axis(Uint8 which, Sint16 value, SDL_JoystickID controller = 0)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = controller;
    event.caxis.axis = which;
    event.caxis.value = value;
    return event;
}

GamepadKey press(int key, quint32 scanCode)
{
    // Aggregate order is key, scan code, pressed.
    return {key, scanCode, true};
}

GamepadKey release(int key, quint32 scanCode)
{
    return {key, scanCode, false};
}
}

TEST(GamepadKeys, ButtonsBecomeTheKeysTheKitReads)
{
    using M = InputMode;
    struct Case {
        Uint8 button;
        std::optional<GamepadKey> down;
    };
    const std::vector<Case> cases = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, press(Qt::Key_Up, M::gamepadDpadUp)},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, press(Qt::Key_Down, M::gamepadDpadDown)},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, press(Qt::Key_Left, M::gamepadDpadLeft)},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, press(Qt::Key_Right, M::gamepadDpadRight)},
        {SDL_CONTROLLER_BUTTON_A, press(Qt::Key_Select, M::gamepadButtonA)},
        {SDL_CONTROLLER_BUTTON_B, press(Qt::Key_Escape, M::gamepadButtonB)},
        {SDL_CONTROLLER_BUTTON_BACK, press(Qt::Key_Escape, M::gamepadButtonSelect)},
        {SDL_CONTROLLER_BUTTON_START, press(Qt::Key_Menu, M::gamepadButtonStart)},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, press(Qt::Key_MediaPrevious, M::gamepadLeftShoulder)},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, press(Qt::Key_MediaNext, M::gamepadRightShoulder)},
        // buttons without a meaning yet give no key, rather than a wrong one
        {SDL_CONTROLLER_BUTTON_X, std::nullopt},
        {SDL_CONTROLLER_BUTTON_Y, std::nullopt},
        {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, std::nullopt},
    };
    // A new mapper per case, so no held state carries from one button to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(SDL_GameControllerButton(c.button)));
        GamepadKeyMapper mapper;
        EXPECT_EQ(mapper.map(button(c.button, true)), c.down);
        // The release is expected to be the same key and scan code with pressed false; an unmapped
        // button must give nothing on both press and release.
        auto up = c.down;
        if (up)
            up->pressed = false;
        EXPECT_EQ(mapper.map(button(c.button, false)), up);
    }
}

TEST(GamepadKeys, EveryMappedButtonReadsAsAGamepadKeyAndOnlyASelectsAsActivation)
{
    GamepadKeyMapper mapper;
    // Every SDL button is tried; unmapped ones are skipped, and each mapped one must be recognised
    // from its scan code.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const auto key = mapper.map(button(Uint8(b), true));
        if (!key)
            continue;
        SCOPED_TRACE(b);
        // The mapper's scan code is passed as the native scan code, which is what
        // InputMode::isGamepadKey is checked against.
        const QKeyEvent event(QEvent::KeyPress, key->key, Qt::NoModifier, key->scanCode, 0, 0);
        EXPECT_TRUE(InputMode::isGamepadKey(event));
        // B and Back both map to Escape, but only A may count as activation.
        EXPECT_EQ(InputMode::isActivationKey(key->key, key->scanCode), b == SDL_CONTROLLER_BUTTON_A);
    }
}

TEST(GamepadKeys, TriggersSeekOncePerPullWithoutChatter)
{
    using M = InputMode;
    const auto right = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    const auto left = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    struct Step {
        SDL_Event event;
        std::optional<GamepadKey> key;
    };
    // The steps require a pull to pass somewhere above 10000 and at most 20000 to press, and to
    // fall below 12000 and to at least 4000 to release, so readings such as 12000 and 16384 while
    // held change nothing.
    const std::vector<Step> steps = {
        {axis(right, 10000), std::nullopt},  // resting a finger on it
        {axis(right, 20000), press(Qt::Key_AudioForward, M::gamepadRightTrigger)},
        {axis(right, 32767), std::nullopt},  // already held
        {axis(right, 12000), std::nullopt},  // between the thresholds: still held
        {axis(right, 16384), std::nullopt},
        {axis(right, 4000), release(Qt::Key_AudioForward, M::gamepadRightTrigger)},
        {axis(right, 0), std::nullopt},
        {axis(left, 32767), press(Qt::Key_AudioRewind, M::gamepadLeftTrigger)},
        // the same trigger on a second controller is its own
        {axis(left, 32767, 1), press(Qt::Key_AudioRewind, M::gamepadLeftTrigger)},
        {axis(left, 0), release(Qt::Key_AudioRewind, M::gamepadLeftTrigger)},
        // sticks do not move the focus or seek
        {axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), std::nullopt},
        {axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768), std::nullopt},
    };
    GamepadKeyMapper mapper;
    // One mapper across all steps, so the order matters: each step sees the held state left by the
    // ones before it.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mapper.map(steps[i].event), steps[i].key);
    }
}

TEST(GamepadKeys, AControllerThatWentAwayHoldsNoTrigger)
{
    GamepadKeyMapper mapper;
    // Controller 3's right trigger is pulled to full and now held.
    ASSERT_TRUE(mapper.map(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 3)));
    mapper.forget(3);
    // plugged in again under the same id, a new pull is a new press
    const auto key = mapper.map(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 3));
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->pressed);
}

TEST(GamepadKeys, FirstButtonSwitchesToGamepadNavigationAndAKeyboardKeyBack)
{
    QWindow window;
    auto* mode = InputMode::instance();
    // InputMode is one shared instance; both flags are reset so the test starts from neither mode.
    watchInputMode();
    mode->setKeyboardNavigation(false);
    mode->setGamepadNavigation(false);

    GamepadKeyMapper mapper;
    // A key sent as a gamepad key turns on keyboard and gamepad navigation together.
    GamepadInput::sendKey(&window, *mapper.map(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)));
    EXPECT_TRUE(mode->keyboardNavigation());
    EXPECT_TRUE(mode->gamepadNavigation());

    // A key event with a different native scan code counts as a keyboard key: keyboard navigation
    // stays on and gamepad navigation turns off.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, 0x74, 0, 0);
    QCoreApplication::sendEvent(&window, &typed);
    EXPECT_TRUE(mode->keyboardNavigation());
    EXPECT_FALSE(mode->gamepadNavigation());
    // Switched off again because the shared instance outlives this test.
    mode->setKeyboardNavigation(false);
}
