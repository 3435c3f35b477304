import QtQuick
import Olva

// An artwork tile: the artwork with a white focus ring, an optional "more" button while focused or
// hovered, and a caption below. The caption is built for the tile's focused and hovered state.
Surface {
    id: tile

    property real artHeight: width * 1.5
    property int seed: 0
    property string source
    property bool contain: false
    // the title the "more" button names; actions for its menu (none hides it)
    property string title
    property var menuActions: []
    property Component caption
    // drawn over the artwork (badges, progress)
    default property alias overlay: artBox.data
    readonly property bool ringShown: activeFocus && InputMode.keyboardNavigation || previewState === "focus"

    color: "transparent"
    hoverColor: "transparent"
    radius: 12
    drawsFocus: false
    hasContextMenu: menuActions.length > 0
    implicitHeight: artHeight + (captionLoader.item ? captionLoader.height + 14 : 0)
    height: implicitHeight
    onContextMenuRequested: (x, y) => menu.openAt(tile, x, y)

    SoftShadow {
        width: artBox.width
        height: artBox.height
        radius: 12
        offsetY: 18
        blur: 36
        strength: 0.55
        opacity: tile.ringShown ? 1 : 0
        visible: opacity > 0
    }
    MediaArt {
        id: art
        width: parent.width
        height: tile.artHeight
        seed: tile.seed
        source: tile.source
        contain: tile.contain
        radius: 12
    }
    Item {
        id: artBox
        width: parent.width
        height: tile.artHeight
    }
    Rectangle {
        anchors.fill: artBox
        anchors.margins: -9
        radius: 18
        color: "transparent"
        border.width: 3
        border.color: "white"
        opacity: tile.ringShown ? 1 : tile.hovered ? 0.85 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: tile.ringShown ? Theme.focusInMs : Theme.focusOutMs } }
    }
    Loader {
        anchors.right: artBox.right
        anchors.top: artBox.top
        anchors.margins: 8
        active: tile.hasContextMenu && (tile.ringShown || tile.hovered)
        sourceComponent: MoreButton {
            title: tile.title
            actions: tile.menuActions
            tabStop: false
        }
    }
    Loader {
        id: captionLoader
        y: tile.artHeight + 14
        width: parent.width
        sourceComponent: tile.caption
    }
    ActionMenu {
        id: menu
        actions: tile.menuActions
        returnFocusTo: tile
    }
}
