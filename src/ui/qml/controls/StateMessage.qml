import QtQuick
import Olva

// A centred message for an empty, failed or waiting screen: an icon tile coloured by tone, a title,
// an optional body and optional buttons.
Column {
    id: message

    property string tone: "neutral"
    property string icon: toneStyle.icon
    property string title
    property string body
    default property alias buttons: buttonRow.data

    ToneStyle { id: toneStyle; tone: message.tone }

    spacing: 14
    width: Math.min(parent ? parent.width : 560, 560)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: body !== "" ? title + ". " + body : title

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 64
        height: 64
        radius: 18
        color: Theme.raised
        MIcon {
            anchors.centerIn: parent
            name: message.icon
            size: 30
            color: toneStyle.color
        }
    }
    MText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: message.title
        textStyle: "titleLarge"
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    MText {
        width: parent.width
        visible: message.body !== ""
        horizontalAlignment: Text.AlignHCenter
        text: message.body
        textStyle: "bodyMedium"
        color: Theme.mutedText
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    Row {
        id: buttonRow
        anchors.horizontalCenter: parent.horizontalCenter
        visible: children.length > 0
        spacing: 12
        topPadding: 6
    }
}
