import QtQuick
import Olva

// What sync shares and what stays private.
Column {
    id: intro

    spacing: 10

    Eyebrow { anchors.left: parent.left; text: Texts.syncLabel }
    MText {
        objectName: "syncHeading"
        width: parent.width
        text: Texts.syncTitle
        textStyle: "headline"
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }
    MText {
        width: parent.width
        text: Texts.syncIntro
        textStyle: "bodyLarge"
        color: Theme.softText
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 6 }
    Rectangle {
        width: parent.width
        height: privacy.implicitHeight + 28
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
        Accessible.role: Accessible.StaticText
        Accessible.name: Texts.syncPrivacy

        MIcon {
            id: lock
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.top: parent.top
            anchors.topMargin: 15
            name: "lock"
            size: 20
            color: Theme.accent
        }
        MText {
            id: privacy
            anchors.left: lock.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.syncPrivacy
            textStyle: "bodyMedium"
            color: Theme.mutedText
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
