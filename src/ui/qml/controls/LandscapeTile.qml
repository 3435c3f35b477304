import QtQuick
import Olva

// A 16:9 artwork tile with an optional progress bar along the bottom of the artwork.
ArtTile {
    id: tile
    // 0..1, or NaN for none
    property real progress: NaN
    property bool watched: false

    artHeight: width * 9 / 16

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        height: 4
        radius: 2
        visible: !isNaN(tile.progress)
        color: "#59000000"
        Rectangle {
            anchors.left: parent.left
            width: parent.width * Theme.clamp(tile.progress, 0, 1)
            height: parent.height
            radius: 2
            color: tile.watched ? Theme.success : Theme.accent
        }
    }
}
