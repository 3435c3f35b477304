#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Moves keyboard focus with the arrow keys to the nearest control on screen in that direction:
// among the visible, enabled items that take focus by Tab and lie beyond the current control's
// edge in that direction, the closest one, sideways distance counting double.
class FocusNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit FocusNavigator(QObject* parent = nullptr) : QObject(parent) {}

    // `key` is Qt.Key_Left, Key_Right, Key_Up or Key_Down. Returns whether focus moved.
    Q_INVOKABLE static bool move(QQuickItem* from, int key);
    // The control that `move` would focus, or none.
    static QQuickItem* target(QQuickItem* from, int key);
};
