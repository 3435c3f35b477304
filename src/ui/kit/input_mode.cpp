/*
 * Keeps the InputMode singleton's two flags in step with the last input the viewer used. An
 * application-wide event filter, installed once by watchInputMode, sets the flags on key presses
 * and clears them on pointer presses. Each setter emits changed only when its flag really changes.
 */
#include "ui/kit/input_mode.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>

namespace {
class InputModeWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // a key reaches the window and then the focused item: only the window's copy counts
        if (!watched->isWindowType())
            return false;
        auto* mode = InputMode::instance();
        switch (event->type()) {
        case QEvent::KeyPress:
            mode->setKeyboardNavigation(true);
            // The game-pad flag follows each key press, so a keyboard key after a game-pad button
            // turns it off while keyboard navigation stays on.
            mode->setGamepadNavigation(InputMode::isGamepadKey(*static_cast<QKeyEvent*>(event)));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            mode->setKeyboardNavigation(false);
            mode->setGamepadNavigation(false);
            break;
        default:
            break;
        }
        return false;
    }
};
}

InputMode* InputMode::instance()
{
    // Built on first use and given C++ ownership, so no QML engine deletes the one object that the
    // event filter and every engine share.
    static InputMode* mode = [] {
        auto* created = new InputMode();
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        return created;
    }();
    return mode;
}

InputMode* InputMode::create(QQmlEngine*, QJSEngine*)
{
    return instance();
}

void InputMode::setKeyboardNavigation(bool value)
{
    if (keyboard_ == value)
        return;
    keyboard_ = value;
    emit changed();
}

void InputMode::setGamepadNavigation(bool value)
{
    if (gamepad_ == value)
        return;
    gamepad_ = value;
    emit changed();
}

bool InputMode::isGamepadKey(const QKeyEvent& event)
{
    // The usage page sits above the low byte: gamepadButtonA, 0x0005FF01, shifted right by 8 gives
    // 0x5FF, while a keyboard scan code gives something else.
    return (event.nativeScanCode() >> 8) == 0x5FF;
}

bool InputMode::isActivationKey(int key, quint32 nativeScanCode)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        return true;
    default:
        return nativeScanCode == gamepadButtonA;
    }
}

void watchInputMode()
{
    static InputModeWatch* watch = nullptr;
    // The static pointer makes a repeat call return at once, and before the application object
    // exists the call does nothing.
    if (watch || !qApp)
        return;
    watch = new InputModeWatch(qApp);
    qApp->installEventFilter(watch);
}
