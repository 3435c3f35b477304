import QtQuick
import Olva

// One home row: landscape tiles with progress for continue watching, posters for the other two.
// A tile's menu removes it from the row; focus first moves to its neighbour so the keyboard stays
// in the row.
FocusScope {
    id: rail
    property var appModel
    property var rowModel
    // "continueWatching", "favorites" or "recent"
    property string row
    property bool landscape: false
    property real windowWidth: 1440
    readonly property int count: list.count
    readonly property ListView listView: list
    signal removed(string row)

    readonly property string rowTitle: row === "continueWatching" ? Texts.homeContinue
                                     : row === "favorites" ? Texts.homeFavorites : Texts.homeRecent
    readonly property real itemWidth: landscape ? Theme.clamp(windowWidth / 4.2, 240, 360)
                                                : Theme.clamp(windowWidth / 8, 140, 200)
    readonly property real itemHeight: landscape ? itemWidth * 9 / 16 + 64 : itemWidth * 1.5 + 64

    objectName: "homeRow-" + row
    visible: list.count > 0
    width: parent ? parent.width : 600
    height: visible ? heading.height + 12 + list.height : 0

    function remove(index, itemId) {
        if (list.currentItem && list.currentItem.activeFocus) {
            const next = index + 1 < list.count ? index + 1 : index - 1
            if (next >= 0) {
                list.currentIndex = next
                list.currentItem.forceActiveFocus(Qt.TabFocusReason)
            }
        }
        rail.appModel.removeFromHomeById(rail.row, itemId)
        rail.removed(rail.row)
    }
    function choose(itemId, resumeMs) {
        rail.appModel.selectHomeItemById(itemId)
        // resuming plays at once where the model can play (the playback actions)
        if (rail.row === "continueWatching" && typeof rail.appModel.playEpisodeById === "function")
            rail.appModel.playEpisodeById(itemId, resumeMs)
    }

    MText {
        id: heading
        width: parent.width
        text: rail.rowTitle
        textStyle: "titleLarge"
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    ListView {
        id: list
        y: heading.height + 12
        // room around the tiles for their focus rings, inside the clip
        x: -12
        width: parent.width + 24
        height: rail.itemHeight + 24
        orientation: ListView.Horizontal
        spacing: 18
        clip: true
        leftMargin: 12
        rightMargin: 12
        topMargin: 12
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: rail.itemWidth * 4
        highlightMoveDuration: 120
        keyNavigationEnabled: false
        model: rail.rowModel
        Accessible.role: Accessible.List
        Accessible.name: rail.rowTitle
        delegate: Loader {
            id: cell
            required property int index
            required property string itemId
            required property string title
            required property string subtitle
            required property int artSeed
            required property string artworkUrl
            required property real fraction
            required property string resumeText
            required property real resumeMs
            width: rail.itemWidth
            height: rail.itemHeight
            focus: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
            readonly property var menu: [{
                key: "remove", icon: "trash",
                label: Texts.format("removeFrom", [rail.rowTitle]),
                action: () => rail.remove(cell.index, cell.itemId)
            }]
            readonly property Component captionComponent: Column {
                spacing: 2
                MText {
                    width: parent.width
                    text: cell.title
                    textStyle: "label"
                    elide: Text.ElideRight
                }
                MText {
                    width: parent.width
                    visible: text !== ""
                    text: cell.subtitle !== "" ? cell.subtitle
                        : cell.resumeText !== "" && rail.row === "continueWatching"
                          ? (Texts.language, Texts.format("resumeAt", [cell.resumeText])) : ""
                    textStyle: "caption"
                    color: Theme.mutedText
                    elide: Text.ElideRight
                }
            }
            sourceComponent: rail.landscape ? landscapeTile : posterTile
            Component {
                id: landscapeTile
                LandscapeTile {
                    objectName: "homeTile-" + rail.row + "-" + cell.index
                    focus: true
                    label: cell.title
                    title: cell.title
                    seed: cell.artSeed
                    source: cell.artworkUrl
                    progress: cell.fraction > 0 ? cell.fraction : NaN
                    menuActions: cell.menu
                    caption: cell.captionComponent
                    arrowNavigation: true
                    onActivated: rail.choose(cell.itemId, cell.resumeMs)
                }
            }
            Component {
                id: posterTile
                PosterTile {
                    objectName: "homeTile-" + rail.row + "-" + cell.index
                    focus: true
                    label: cell.title
                    title: cell.title
                    seed: cell.artSeed
                    source: cell.artworkUrl
                    menuActions: cell.menu
                    caption: cell.captionComponent
                    onActivated: rail.choose(cell.itemId, cell.resumeMs)
                }
            }
        }
    }
}
