import QtQuick
import Olva

// One choice of a list: a check column, the label and an optional detail line.
Surface {
    id: row

    property string text
    property string detail

    label: detail !== "" ? text + ", " + detail : text
    radius: 12
    padding: 12
    startPadding: 8
    width: parent ? parent.width : implicitWidth
    implicitWidth: 30 + column.implicitWidth + startPadding + endPadding + 8
    implicitHeight: Math.max(48, column.implicitHeight + topPadding + bottomPadding)
    height: implicitHeight
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected

    Item {
        id: checkColumn
        anchors.left: parent.left
        width: 30
        height: parent.height
        MIcon {
            anchors.centerIn: parent
            visible: row.selected
            name: "check"
            size: 18
            color: row.focusShown ? Theme.background : Theme.accentSoft
        }
    }
    Column {
        id: column
        anchors.left: checkColumn.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        MText {
            width: parent.width
            text: row.text
            textStyle: "label"
            color: row.focusShown ? Theme.background : Theme.text
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        MText {
            width: parent.width
            visible: row.detail !== ""
            text: row.detail
            textStyle: "caption"
            color: row.focusShown ? Theme.background : Theme.mutedText
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
