import QtQuick
import Olva

// The interactive surface under every clickable control. It draws its own states: white with a
// translucent ring and a shadow while focused under keyboard navigation, the hover colour under
// the pointer, else its colour. A disabled surface takes no focus and ignores activation.
Item {
    id: surface

    default property alias content: contentItem.data
    property color color: "transparent"
    property color hoverColor: Theme.hover
    property real radius: Theme.radius
    property real padding: 0
    property real startPadding: padding
    property real endPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    property string label
    property string tooltip
    property bool selected: false
    property bool drawsFocus: true
    property bool hasContextMenu: false
    // false keeps the surface out of Tab order (it can still be focused on purpose)
    property bool tabStop: true
    // false lets the arrow keys reach the enclosing control instead of moving focus
    property bool arrowNavigation: true
    property color borderColor: "transparent"
    property real borderWidth: 0
    // lets the gallery show a state without input: "hover", "pressed" or "focus"
    property string previewState: ""

    readonly property bool hovered: enabled && (mouse.containsMouse || previewState === "hover")
    readonly property bool pressed: enabled && (mouse.pressed || previewState === "pressed")
    readonly property bool focusShown: drawsFocus && enabled
        && ((activeFocus && InputMode.keyboardNavigation) || previewState === "focus")
    readonly property alias contentItem: contentItem

    signal activated()
    signal contextMenuRequested(real x, real y)

    function activate() {
        if (enabled)
            activated()
    }

    activeFocusOnTab: enabled && tabStop
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selected: selected
    Accessible.focusable: enabled
    Accessible.onPressAction: activate()

    SoftShadow {
        anchors.fill: background
        radius: surface.radius
        opacity: surface.focusShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: surface.focusShown ? Theme.focusInMs : Theme.focusOutMs } }
    }

    Rectangle {
        id: ring
        anchors.fill: background
        anchors.margins: -4
        radius: surface.radius + 4
        color: "transparent"
        border.width: 4
        border.color: Theme.focusRing
        opacity: surface.focusShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: surface.focusShown ? Theme.focusInMs : Theme.focusOutMs } }
    }

    Rectangle {
        id: background
        anchors.fill: parent
        radius: surface.radius
        color: surface.focusShown ? (surface.pressed ? Theme.softText : "white")
             : surface.pressed ? Qt.darker(surface.hoverColor, 1.25)
             : surface.hovered ? surface.hoverColor : surface.color
        border.color: surface.borderColor
        border.width: surface.borderWidth
        Behavior on color { ColorAnimation { duration: surface.focusShown ? Theme.focusInMs : Theme.focusOutMs } }
    }

    Item {
        id: contentItem
        anchors.fill: parent
        anchors.leftMargin: surface.startPadding
        anchors.rightMargin: surface.endPadding
        anchors.topMargin: surface.topPadding
        anchors.bottomMargin: surface.bottomPadding
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onPressed: surface.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: (event) => {
            if (event.button === Qt.RightButton) {
                if (surface.hasContextMenu)
                    surface.contextMenuRequested(event.x, event.y)
            } else {
                surface.activate()
            }
        }
        onPressAndHold: (event) => {
            if (surface.hasContextMenu)
                surface.contextMenuRequested(event.x, event.y)
            else
                event.accepted = false // a slow click on a surface without a menu still activates it
        }
    }

    // Alt + arrow is left alone: Alt + Left means back.
    Keys.onPressed: (event) => {
        if (InputMode.isActivationKey(event.key, event.nativeScanCode)) {
            if (!event.isAutoRepeat)
                surface.activate()
            event.accepted = true
        } else if (surface.hasContextMenu && (event.key === Qt.Key_Menu
                   || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)))) {
            surface.contextMenuRequested(surface.width / 2, surface.height / 2)
            event.accepted = true
        } else if (surface.arrowNavigation && !(event.modifiers & Qt.AltModifier)
                   && (event.key === Qt.Key_Left || event.key === Qt.Key_Right
                   || event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
            event.accepted = FocusNavigator.move(surface, event.key)
        }
    }

    Loader {
        active: surface.tooltip !== ""
        sourceComponent: MToolTip {
            parent: surface
            text: surface.tooltip
            visible: mouse.containsMouse
        }
    }
}
