import QtQuick
import Olva

// Turns the back gestures into one back: Escape, the game pad's B button, the Back key (also the
// browser's), Alt + Left and the mouse's back button, all with key repeat. A back goes to the
// innermost enabled BackHandler around the focused element, else to `fallback` (none at the root).
// A text field being edited takes Escape itself before it gets here.
FocusScope {
    id: dispatcher

    // Called when no handler takes the back; null: nothing happens.
    property var fallback: null
    default property alias content: holder.data

    // Where back goes from `item`: the innermost enabled BackHandler, or null.
    function handlerFor(item) {
        for (let it = item; it; it = it.parent) {
            if (it.isBackHandler === true && it.enabled)
                return it
            // a handler without content speaks for the item it sits in
            const kids = it.children
            for (let i = 0; i < kids.length; ++i) {
                const kid = kids[i]
                if (kid.isBackHandler === true && kid.enabled && kid.content.length === 0)
                    return kid
            }
        }
        return null
    }

    function dispatch() {
        const handler = handlerFor(Window.activeFocusItem)
        if (handler)
            handler.back()
        else if (fallback)
            fallback()
    }

    function isBackKey(event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)
            return true
        if (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))
            return true
        return event.nativeScanCode === 0x0005FF02
    }

    Keys.onPressed: (event) => {
        if (isBackKey(event)) {
            event.accepted = true
            dispatch()
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    // Only the back button is taken; every other press passes to the screen underneath.
    MouseArea {
        objectName: "mouseBack"
        anchors.fill: parent
        z: 1000
        acceptedButtons: Qt.BackButton
        hoverEnabled: false
        onPressed: (mouse) => {
            mouse.accepted = true
            dispatcher.dispatch()
        }
    }
}
