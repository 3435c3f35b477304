#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// Whether the viewer is navigating with keys or a game pad. Screens show focus highlights and
// game-pad hints only while these are set. Game-pad buttons arrive as key events whose native
// scan code is the button's USB HID usage (usage page 0x05FF).
class InputMode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboardNavigation READ keyboardNavigation WRITE setKeyboardNavigation NOTIFY changed)
    Q_PROPERTY(bool gamepadNavigation READ gamepadNavigation WRITE setGamepadNavigation NOTIFY changed)
public:
    static constexpr quint32 gamepadButtonA = 0x0005FF01;

    static InputMode* instance();
    static InputMode* create(class QQmlEngine*, class QJSEngine*);

    bool keyboardNavigation() const { return keyboard_; }
    bool gamepadNavigation() const { return gamepad_; }
    void setKeyboardNavigation(bool value);
    void setGamepadNavigation(bool value);

    static bool isGamepadKey(const QKeyEvent& event);
    // Enter, numeric-keypad Enter, Space, Select or game-pad button A.
    Q_INVOKABLE static bool isActivationKey(int key, quint32 nativeScanCode);

signals:
    void changed();

private:
    explicit InputMode(QObject* parent = nullptr) : QObject(parent) {}
    bool keyboard_ = false;
    bool gamepad_ = false;
};

// Installs the application-wide watch: any key press turns keyboard navigation on (and game-pad
// navigation on when the key came from a game pad); any mouse or touch press turns both off.
// Keys are never consumed. Safe to call more than once.
void watchInputMode();
