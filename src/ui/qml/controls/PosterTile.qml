import QtQuick
import Olva

// A 2:3 artwork tile with an optional favourite badge at the top end.
ArtTile {
    id: tile
    property bool favorite: false

    artHeight: width * 1.5

    FavoriteBadge {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        visible: tile.favorite
    }
}
