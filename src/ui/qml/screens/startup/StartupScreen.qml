import QtQuick
import Olva

// Stands in while profiles or playlists are read; offers Retry when it takes unusually long.
Item {
    id: screen
    property bool playlistsStage: false
    signal retryRequested()

    StartupClock { id: clock; playlistsStage: screen.playlistsStage }

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        Wordmark {
            objectName: "startupWordmark"
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 56
            color: Theme.accent
        }
        MText {
            objectName: "startupStage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: clock.stageText
        }
        MText {
            objectName: "startupElapsed"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: clock.elapsedText !== ""
            text: clock.elapsedText
            textStyle: "bodyMedium"
            color: Theme.muted
        }
        MText {
            objectName: "startupSlow"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 440)
            horizontalAlignment: Text.AlignHCenter
            visible: clock.slow
            wrapMode: Text.WordWrap
            text: Texts.startupSlow
            textStyle: "bodyMedium"
            color: Theme.muted
        }
        MButton {
            objectName: "startupRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: clock.slow
            kind: "primary"
            text: Texts.retry
            onActivated: screen.retryRequested()
        }
    }
}
