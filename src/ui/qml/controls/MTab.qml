import QtQuick
import Olva

// A pill tab; the selected tab sits on the hover colour with an accent dot.
Surface {
    id: tab

    property string text

    label: text
    radius: height / 2
    implicitHeight: 40
    implicitWidth: row.implicitWidth + startPadding + endPadding
    width: implicitWidth
    height: implicitHeight
    startPadding: 16
    endPadding: 16
    color: selected ? Theme.hover : "transparent"
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.PageTab

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            visible: tab.selected
            width: 7
            height: 7
            radius: 3.5
            color: Theme.accent
        }
        MText {
            anchors.verticalCenter: parent.verticalCenter
            text: tab.text
            textStyle: "label"
            color: tab.focusShown ? Theme.background : tab.selected ? Theme.text : Theme.mutedText
            Accessible.ignored: true
        }
    }
}
