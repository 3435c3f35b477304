import QtQuick
import Olva

// The countdown to the next episode: Play now, or Cancel to leave.
Rectangle {
    id: card

    required property var screen
    readonly property var player: screen.player
    readonly property var next: screen.upNextItem || ({})
    readonly property int seconds: Math.ceil(player.upNextRemainingMs / 1000)

    objectName: "upNextCard"
    width: 360
    height: column.implicitHeight + 40
    radius: 16
    color: Theme.raised
    Accessible.role: Accessible.Dialog
    Accessible.name: Texts.upNext + ": " + (next.title || "")
    onVisibleChanged: if (visible) Qt.callLater(() => playNow.forceActiveFocus())

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 8
        MText { text: Texts.upNext; textStyle: "eyebrow"; color: Theme.accentSoft }
        MText {
            width: parent.width
            text: card.next.title || ""
            textStyle: "titleMedium"
            color: "white"
            elide: Text.ElideRight
        }
        MText {
            width: parent.width
            visible: text !== ""
            text: card.next.subtitle || ""
            textStyle: "caption"
            color: Theme.mutedText
            elide: Text.ElideRight
        }
        Rectangle {
            width: parent.width
            height: 4
            radius: 2
            color: "#33FFFFFF"
            Rectangle {
                width: parent.width * card.player.upNextRemainingMs / card.player.upNextTotalMs
                height: parent.height
                radius: 2
                color: Theme.accent
            }
        }
        MText {
            objectName: "upNextIn"
            text: Texts.format("upNextIn", [card.seconds])
            textStyle: "caption"
            color: Theme.softText
        }
        Row {
            spacing: 10
            MButton {
                objectName: "upNextCancel"
                size: "compact"
                text: Texts.cancel
                onActivated: card.player.cancelUpNext()
            }
            MButton {
                id: playNow
                objectName: "upNextPlayNow"
                size: "compact"
                kind: "primary"
                text: Texts.playNow
                onActivated: card.player.playNow()
            }
        }
    }
}
