/*
 * Bridges SDL game controllers to Qt key events. start initialises SDL's controller subsystem and
 * starts a poll timer, and each poll drains SDL's queue into handle. handle opens and closes
 * controllers and sends mapped buttons to the focused window as key events. A held repeating key
 * is kept in held_, and a second timer resends it after 400 ms and then every 90 ms, until its
 * release or its controller's removal.
 */
#include "ui/desktop/gamepad_input.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {
// Polling is cheap; faster while a controller is attached so buttons feel immediate.
constexpr int idlePollMs = 250;
constexpr int activePollMs = 8;
constexpr int repeatDelayMs = 400;
constexpr int repeatIntervalMs = 90;

bool repeats(const GamepadKey& key)
{
    switch (key.key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_AudioRewind:
    case Qt::Key_AudioForward:
        return true;
    default:
        return false;
    }
}
}

GamepadInput::GamepadInput(QObject* parent) : QObject(parent)
{
    connect(&pollTimer_, &QTimer::timeout, this, &GamepadInput::poll);
    connect(&repeatTimer_, &QTimer::timeout, this, &GamepadInput::repeat);
}

GamepadInput::~GamepadInput()
{
    // If start never succeeded, nothing was initialised, so there is nothing to close.
    if (!started_)
        return;
    for (auto* controller : std::as_const(controllers_))
        SDL_GameControllerClose(controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadInput::start()
{
    if (started_)
        return true;
    // Qt owns the process's signals and the window; SDL only reads controllers, also while
    // OLVA's window (which SDL does not know) has the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    started_ = true;
    pollTimer_.start(idlePollMs);
    return true;
}

void GamepadInput::poll()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
    // Events arrive only through these polls, so the interval drops to 8 ms only while a
    // controller is open.
    pollTimer_.setInterval(controllers_.isEmpty() ? idlePollMs : activePollMs);
}

void GamepadInput::handle(const SDL_Event& event)
{
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // The added event carries a device index, while the table is keyed by the joystick
        // instance id that removal events carry.
        if (auto* controller = SDL_GameControllerOpen(event.cdevice.which))
            controllers_.insert(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), controller);
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        if (auto* controller = controllers_.take(event.cdevice.which))
            SDL_GameControllerClose(controller);
        mapper_.forget(event.cdevice.which);
        // Dropping the held key keeps a repeat from outliving its controller.
        held_.reset();
        repeatTimer_.stop();
        return;
    }
    const auto key = mapper_.map(event);
    if (!key)
        return;
    sendKey(QGuiApplication::focusWindow(), *key);
    if (key->pressed && repeats(*key)) {
        held_ = key;
        repeatTimer_.start(repeatDelayMs);
    } else if (held_ && held_->scanCode == key->scanCode) {
        held_.reset();
        repeatTimer_.stop();
    }
}

void GamepadInput::repeat()
{
    if (!held_) {
        repeatTimer_.stop();
        return;
    }
    // The first firing waits the full delay; after that the timer runs at the shorter interval.
    repeatTimer_.setInterval(repeatIntervalMs);
    sendKey(QGuiApplication::focusWindow(), *held_, true);
}

void GamepadInput::sendKey(QWindow* window, const GamepadKey& key, bool autoRepeat)
{
    if (!window)
        return;
    QKeyEvent event(key.pressed ? QEvent::KeyPress : QEvent::KeyRelease, key.key, Qt::NoModifier, key.scanCode, 0, 0,
                    QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &event);
}
