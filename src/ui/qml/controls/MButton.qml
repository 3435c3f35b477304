import QtQuick
import Olva

// A button with an icon and/or a label on one line, in one of the kinds primary, secondary,
// ghost, glass or destructive, and one of the sizes large, normal or compact.
Surface {
    id: button

    property string text
    property string icon
    property string kind: "secondary"
    property string size: "normal"
    property bool iconOnly: false
    property bool expanded: false
    property bool active: false

    readonly property real controlHeight: size === "large" ? 50 : size === "compact" ? 36 : 44
    readonly property real iconSize: size === "large" ? 22 : size === "compact" ? 18 : 20
    readonly property color kindColor: ({
        primary: Theme.accentStrong, secondary: Theme.raised, ghost: "transparent",
        glass: Theme.glass, destructive: Theme.destructiveTint
    })[kind] || Theme.raised
    readonly property color kindText: ({
        primary: "white", secondary: Theme.lightText, ghost: Theme.softText,
        glass: Theme.lightText, destructive: Theme.error
    })[kind] || Theme.lightText
    readonly property color foreground: focusShown ? Theme.background : active ? Theme.accentSoft : kindText
    readonly property real sidePadding: size === "large" ? 22 : 18
    readonly property real iconSidePadding: size === "large" ? 18 : 15

    label: text
    tooltip: iconOnly ? text : ""
    selected: active
    color: active ? Theme.accentTint : kindColor
    radius: 12
    opacity: enabled ? 1 : 0.45
    startPadding: iconOnly ? 0 : icon !== "" ? iconSidePadding : sidePadding
    endPadding: iconOnly ? 0 : sidePadding
    implicitHeight: controlHeight
    implicitWidth: iconOnly ? controlHeight : row.implicitWidth + startPadding + endPadding
    width: expanded && parent ? parent.width : implicitWidth
    height: implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        MIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.icon !== ""
            name: button.icon
            size: button.iconSize
            color: button.focusShown && button.kind === "primary" ? Theme.accentStrong : button.foreground
        }
        MText {
            anchors.verticalCenter: parent.verticalCenter
            visible: !button.iconOnly && button.text !== ""
            text: button.text
            textStyle: "label"
            font.pixelSize: Math.round((button.size === "large" ? 16 : button.size === "compact" ? 14 : 15) * Theme.textScale)
            font.weight: button.size === "large" ? 800 : 700
            color: button.foreground
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
