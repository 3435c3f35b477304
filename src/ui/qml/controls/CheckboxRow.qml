import QtQuick
import Olva

// A checkbox with its label; activation toggles the value.
Surface {
    id: row

    property string text
    property bool checked: false
    signal toggled(bool checked)

    label: text
    radius: 12
    padding: 10
    width: parent ? parent.width : implicitWidth
    implicitWidth: 24 + 12 + caption.implicitWidth + startPadding + endPadding
    implicitHeight: Math.max(44, caption.implicitHeight + topPadding + bottomPadding)
    height: implicitHeight
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    onActivated: {
        checked = !checked
        toggled(checked)
    }

    Rectangle {
        id: box
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        radius: 6
        color: row.checked ? Theme.accentStrong : "transparent"
        border.width: row.checked ? 0 : 2
        border.color: row.focusShown ? Theme.background : Theme.strongLine
        MIcon {
            anchors.centerIn: parent
            visible: row.checked
            name: "check"
            size: 16
            color: "white"
        }
    }
    MText {
        id: caption
        anchors.left: box.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        textStyle: "bodyMedium"
        color: row.focusShown ? Theme.background : Theme.text
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
