import QtQuick
import Olva

// Shown after the last reconnection failed: Retry, or back to where the viewer came from.
Rectangle {
    id: card

    required property var screen

    objectName: "failureCard"
    color: Theme.scrim
    onVisibleChanged: if (visible) Qt.callLater(() => retryButton.forceActiveFocus())

    MouseArea { anchors.fill: parent; hoverEnabled: true }
    MText {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 32
        text: (card.screen.item || {}).title || ""
        textStyle: "titleLarge"
        color: "white"
    }
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 460)
        spacing: 14
        MIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "alert"
            size: 44
            color: Theme.error
        }
        MText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.playbackFailed
            textStyle: "headlineSmall"
            color: "white"
        }
        MText {
            objectName: "failureMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Texts.streamFailed
            color: Theme.softText
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            MButton {
                id: retryButton
                objectName: "retryButton"
                kind: "primary"
                text: Texts.retry
                onActivated: {
                    card.screen.player.retry()
                    card.screen.focusRoot()
                }
            }
            MButton {
                objectName: "backToFilmButton"
                text: Texts.backToFilm
                onActivated: card.screen.leave()
            }
        }
    }
}
