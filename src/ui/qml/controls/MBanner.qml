import QtQuick
import Olva

// A notice with an icon by tone, a title, an optional detail and an optional button.
Rectangle {
    id: banner

    property string tone: "neutral"
    property string title
    property string detail
    property string actionText
    property string actionIcon
    property string actionKind: "ghost"
    signal actionTriggered()

    ToneStyle { id: toneStyle; tone: banner.tone }

    color: Theme.raised
    border.color: Theme.line
    border.width: 1
    radius: 12
    implicitWidth: 560
    implicitHeight: Math.max(column.implicitHeight, action.visible ? action.height : 0) + 28
    height: implicitHeight
    Accessible.role: Accessible.AlertMessage
    Accessible.name: detail !== "" ? title + ". " + detail : title

    MIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.top: column.top
        anchors.topMargin: -1
        name: toneStyle.icon
        size: 22
        color: toneStyle.color
    }
    Column {
        id: column
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: action.visible ? action.left : parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        MText {
            width: parent.width
            text: banner.title
            textStyle: "label"
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        MText {
            width: parent.width
            visible: banner.detail !== ""
            text: banner.detail
            textStyle: "bodyMedium"
            color: Theme.mutedText
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
    MButton {
        id: action
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: banner.actionText !== ""
        text: banner.actionText
        icon: banner.actionIcon
        kind: banner.actionKind
        size: "compact"
        onActivated: banner.actionTriggered()
    }
}
