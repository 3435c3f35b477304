import QtQuick
import Olva

// A pill with a label; selected chips show a check on the accent tint with an accent border.
Surface {
    id: chip

    property string text

    label: text
    radius: height / 2
    implicitHeight: 38
    implicitWidth: row.implicitWidth + startPadding + endPadding
    width: implicitWidth
    height: implicitHeight
    startPadding: selected ? 12 : 16
    endPadding: 16
    color: selected ? Theme.accentTint : "transparent"
    borderColor: selected ? Theme.accent : Theme.strongLine
    borderWidth: 1
    opacity: enabled ? 1 : 0.45
    Accessible.checkable: true
    Accessible.checked: selected

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        MIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.selected
            name: "check"
            size: 16
            color: chip.focusShown ? Theme.background : Theme.accentSoft
        }
        MText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textStyle: "labelSmall"
            color: chip.focusShown ? Theme.background : chip.selected ? Theme.text : Theme.softText
            Accessible.ignored: true
        }
    }
}
