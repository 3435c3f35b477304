#pragma once

#include "ui/desktop/gamepad_keys.h"

#include <QHash>
#include <QObject>
#include <QTimer>

class QWindow;

// Game pads through SDL's game-controller API: controllers are opened as they are plugged in
// and closed as they go, and their buttons reach the focused window as key events (held
// direction pads and triggers repeat like held keys). Without SDL's controller support it does
// nothing.
class GamepadInput : public QObject {
    Q_OBJECT
public:
    explicit GamepadInput(QObject* parent = nullptr);
    ~GamepadInput() override;

    // False when SDL cannot watch controllers here.
    bool start();

    // Sends one game-pad key to a window as the key event the kit reads.
    static void sendKey(QWindow* window, const GamepadKey& key, bool autoRepeat = false);

private:
    void poll();
    void handle(const SDL_Event& event);
    void repeat();
    bool started_ = false;
    GamepadKeyMapper mapper_;
    QHash<SDL_JoystickID, SDL_GameController*> controllers_;
    QTimer pollTimer_;
    QTimer repeatTimer_;
    std::optional<GamepadKey> held_;
};
