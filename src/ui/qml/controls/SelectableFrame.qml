import QtQuick
import Olva

// A transparent surface around artwork: a 3-pixel accent border when selected, and a white ring
// 5 pixels outside the content, full when focused and faint when hovered.
Surface {
    id: frame
    property real contentRadius: 12

    radius: contentRadius
    hoverColor: "transparent"
    drawsFocus: false
    readonly property bool focusedByKeys: activeFocus && InputMode.keyboardNavigation || previewState === "focus"

    Rectangle {
        anchors.fill: parent
        visible: frame.selected
        color: "transparent"
        radius: frame.contentRadius
        border.width: 3
        border.color: Theme.accent
        z: 2
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -8
        color: "transparent"
        radius: frame.contentRadius + 8
        border.width: 3
        border.color: "white"
        opacity: frame.focusedByKeys ? 1 : frame.hovered ? 0.8 : 0
        visible: opacity > 0
        z: 2
        Behavior on opacity { NumberAnimation { duration: Theme.focusOutMs } }
    }
}
