import QtQuick
import QtQuick.Controls.Basic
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

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.appName
            color: Theme.text
            font.family: Theme.displayFamily
            font.pixelSize: 40
            font.weight: Font.Bold
        }
        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 56
            color: Theme.accent
        }
        Text {
            objectName: "startupStage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: clock.stageText
            color: Theme.text
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodySize
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "startupElapsed"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: clock.elapsedText !== ""
            text: clock.elapsedText
            color: Theme.muted
            font.family: Theme.bodyFamily
            font.pixelSize: 14
        }
        Text {
            objectName: "startupSlow"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 440)
            horizontalAlignment: Text.AlignHCenter
            visible: clock.slow
            wrapMode: Text.WordWrap
            text: Texts.startupSlow
            color: Theme.muted
            font.family: Theme.bodyFamily
            font.pixelSize: 14
        }
        Button {
            objectName: "startupRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: clock.slow
            text: Texts.retry
            Accessible.name: text
            onClicked: screen.retryRequested()
        }
    }
}
