import QtQuick
import Olva

// Rewind 10 s, play / pause / restart, forward 10 s.
Row {
    id: row

    required property var screen
    readonly property var player: screen.player
    readonly property alias playButton: playButton

    spacing: 40

    RoundButton {
        objectName: "seekBack10"
        anchors.verticalCenter: parent.verticalCenter
        icon: "seekBack"
        label: Texts.seekBack10
        enabled: row.player.seekable
        diameter: 56
        onActivated: row.player.seekBy(-10000)
        KeyNavigation.down: row.screen.player.seekable ? row.screen.bottomTimeline : row.screen.toolbarEntry
    }
    RoundButton {
        id: playButton
        objectName: "playButton"
        anchors.verticalCenter: parent.verticalCenter
        look: "filled"
        diameter: 76
        iconSize: 30
        icon: row.player.ended ? "restart" : row.player.playing ? "pause" : "play"
        label: row.player.ended ? Texts.restart : row.player.playing ? Texts.pause : Texts.play
        onActivated: row.player.togglePlay()
        KeyNavigation.down: row.screen.player.seekable ? row.screen.bottomTimeline : row.screen.toolbarEntry
    }
    RoundButton {
        objectName: "seekForward10"
        anchors.verticalCenter: parent.verticalCenter
        icon: "seekForward"
        label: Texts.seekForward10
        enabled: row.player.seekable
        diameter: 56
        onActivated: row.player.seekBy(10000)
        KeyNavigation.down: row.screen.player.seekable ? row.screen.bottomTimeline : row.screen.toolbarEntry
    }
}
