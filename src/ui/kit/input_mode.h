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
    static constexpr quint32 gamepadButtonB = 0x0005FF02;
    static constexpr quint32 gamepadLeftShoulder = 0x0005FF05;
    static constexpr quint32 gamepadRightShoulder = 0x0005FF06;
    static constexpr quint32 gamepadLeftTrigger = 0x0005FF07;
    static constexpr quint32 gamepadRightTrigger = 0x0005FF08;
    static constexpr quint32 gamepadButtonSelect = 0x0005FF09;
    static constexpr quint32 gamepadButtonStart = 0x0005FF0A;
    static constexpr quint32 gamepadDpadUp = 0x0005FF0D;
    static constexpr quint32 gamepadDpadDown = 0x0005FF0E;
    static constexpr quint32 gamepadDpadLeft = 0x0005FF0F;
    static constexpr quint32 gamepadDpadRight = 0x0005FF10;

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
