import QtQuick
import Olva

// One entry of the category list: an icon or a letter badge, the name and the title count.
Surface {
    id: entry
    property string text
    property string icon
    property string badgeText
    property int count: -1
    label: count >= 0 ? text + ", " + count : text
    height: 44
    radius: 10
    startPadding: 12
    endPadding: 12
    color: selected ? Theme.raised : "transparent"
    readonly property color ink: focusShown ? Theme.background : selected ? Theme.text : Theme.softText

    Rectangle {
        id: mark
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: 26
        radius: 8
        color: entry.icon === "" ? Theme.hover : "transparent"
        MIcon {
            anchors.centerIn: parent
            visible: entry.icon !== ""
            name: entry.icon
            color: entry.ink
        }
        MText {
            anchors.centerIn: parent
            visible: entry.icon === ""
            text: entry.badgeText
            textStyle: "labelSmall"
            color: entry.ink
        }
    }
    MText {
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.right: countText.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: entry.text
        color: entry.ink
        elide: Text.ElideRight
    }
    MText {
        id: countText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: entry.count >= 0
        text: entry.count >= 0 ? String(entry.count) : ""
        textStyle: "caption"
        color: entry.focusShown ? Theme.background : Theme.dimText
    }
}
