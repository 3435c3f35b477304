import QtQuick
import Olva

// A round icon button: translucent white, filled white or transparent. The label is its tooltip.
Surface {
    id: button

    property string icon
    property real diameter: 44
    property real iconSize: 22
    property string look: "translucent"

    tooltip: label
    radius: diameter / 2
    width: diameter
    height: diameter
    implicitWidth: diameter
    implicitHeight: diameter
    color: look === "filled" ? "white" : look === "transparent" ? "transparent" : Theme.translucentWhite
    hoverColor: look === "filled" ? Theme.softText : Theme.translucentWhiteHover
    opacity: enabled ? 1 : 0.4

    MIcon {
        anchors.centerIn: parent
        name: button.icon
        size: button.iconSize
        color: button.focusShown || button.look === "filled" ? Theme.background : "white"
    }
}
