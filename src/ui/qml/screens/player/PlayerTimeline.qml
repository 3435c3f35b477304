import QtQuick
import Olva

// The seek bar: click to seek, drag to scrub, Left / Right to step with growing steps.
Item {
    id: timeline

    required property var player
    readonly property real duration: Math.max(player.duration, 1)
    readonly property real played: Math.min(Math.max(player.displayedPosition / duration, 0), 1)
    readonly property real buffered: Math.min(Math.max(player.buffered / duration, played), 1)
    property bool dragged: false

    objectName: "timeline"
    implicitHeight: 32
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: Texts.playbackPosition
    Accessible.description: player.timeText(player.displayedPosition) + " / " + player.timeText(player.duration)

    function fractionAt(x) {
        const f = Math.min(Math.max(x / width, 0), 1)
        return LayoutMirroring.enabled ? 1 - f : f
    }

    onActiveFocusChanged: if (!activeFocus) player.commitScrub()
    Keys.onPressed: event => {
        const forward = LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right
        const backward = LayoutMirroring.enabled ? Qt.Key_Right : Qt.Key_Left
        if (event.key === forward || event.key === backward) {
            player.scrubKey(event.key === forward ? 1 : -1)
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select
                   || event.nativeScanCode === 0x0005FF01) {
            player.commitScrub()
            event.accepted = true
        }
    }

    Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: timeline.activeFocus ? 8 : 4
        radius: height / 2
        color: "#40FFFFFF"
        Rectangle {
            x: LayoutMirroring.enabled ? parent.width * (1 - timeline.buffered) : 0
            width: parent.width * timeline.buffered
            height: parent.height
            radius: parent.radius
            color: "#66FFFFFF"
        }
        Rectangle {
            x: LayoutMirroring.enabled ? parent.width * (1 - timeline.played) : 0
            width: parent.width * timeline.played
            height: parent.height
            radius: parent.radius
            color: Theme.accent
        }
    }
    Rectangle {
        readonly property real size: timeline.activeFocus ? 20 : 14
        width: size
        height: size
        radius: size / 2
        color: "white"
        anchors.verticalCenter: parent.verticalCenter
        x: (LayoutMirroring.enabled ? 1 - timeline.played : timeline.played) * timeline.width - size / 2
    }
    Rectangle {
        visible: mouse.containsMouse
        color: Theme.scrim
        radius: 6
        width: hoverText.implicitWidth + 12
        height: hoverText.implicitHeight + 6
        y: -height - 6
        x: Math.min(Math.max(mouse.mouseX - width / 2, 0), timeline.width - width)
        MText {
            id: hoverText
            anchors.centerIn: parent
            textStyle: "labelSmall"
            color: "white"
            text: timeline.player.timeText(Math.round(timeline.fractionAt(mouse.mouseX) * timeline.player.duration))
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: timeline.dragged = false
        onPositionChanged: {
            timeline.player.interact()
            if (pressed) {
                timeline.dragged = true
                timeline.player.dragTo(Math.round(timeline.fractionAt(mouseX) * timeline.player.duration))
            }
        }
        onReleased: {
            if (timeline.dragged)
                timeline.player.endDrag()
            else
                timeline.player.seekTo(Math.round(timeline.fractionAt(mouseX) * timeline.player.duration))
            timeline.dragged = false
        }
    }
}
