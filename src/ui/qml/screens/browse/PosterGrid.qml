import QtQuick
import Olva

// Movies or series as a virtualised grid of posters at the profile's poster size. Arrows move
// through the grid in reading order: past a row's end to the next row's start (mirrored in
// right-to-left layout), up from the first row back to the header.
GridView {
    id: grid
    property var appModel
    // "SMALLER", "DEFAULT", "LARGER" or "LARGEST"
    property string posterSize: "DEFAULT"
    property int rememberedIndex: 0
    signal leaveUp()

    readonly property real posterScale: ({ SMALLER: 0.8, DEFAULT: 1.0, LARGER: 1.3, LARGEST: 1.6 })[posterSize] || 1.0
    readonly property real captionScale: ({ SMALLER: 0.9, DEFAULT: 1.0, LARGER: 1.2, LARGEST: 1.4 })[posterSize] || 1.0
    readonly property real available: width
    readonly property real baseWidth: Theme.clamp(available / 6, 120, 190)
    readonly property int columns: {
        const fitted = Math.floor((available + 20) / (baseWidth * posterScale + 20))
        const least = posterScale > 1 ? 1 : 2
        return Theme.clamp(Math.max(fitted, least), 1, 12)
    }
    readonly property real tileWidth: (available - (columns - 1) * 20) / columns

    objectName: "posterGrid"
    model: appModel ? appModel.browseList : null
    // The view counts its columns from its width; each cell takes an equal share so it counts the
    // same number, and the tile sits at the cell's start.
    cellWidth: Math.floor(width / columns * 100) / 100
    cellHeight: tileWidth * 1.5 + 10 + captionScale * 30 * 1.35 + 24
    topMargin: 12
    bottomMargin: 24
    // Not clipped, so the focus ring of a tile at the edge shows whole; the screen's header covers
    // what scrolls above the view.
    clip: false
    focus: true
    keyNavigationEnabled: true
    keyNavigationWraps: false
    highlightFollowsCurrentItem: true
    highlightMoveDuration: 0
    cacheBuffer: cellHeight * 2
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List

    // Up from the first row leaves the grid.
    Keys.onUpPressed: (event) => {
        if (currentIndex < columns)
            grid.leaveUp()
        else
            moveCurrentIndexUp()
    }
    // The last row may be short: Down goes to the last title rather than nowhere.
    Keys.onDownPressed: (event) => {
        if (currentIndex + columns < count)
            moveCurrentIndexDown()
        else if (Math.floor(currentIndex / columns) < Math.floor((count - 1) / columns))
            currentIndex = count - 1
    }

    function restore() {
        if (count === 0)
            return
        currentIndex = Math.min(Math.max(rememberedIndex, 0), count - 1)
        // the remembered title sits about a third down the view
        const row = Math.floor(currentIndex / columns)
        contentY = Math.max(0, row * cellHeight - height / 3) - topMargin
    }
    onCountChanged: if (currentIndex < 0 || currentIndex >= count) restore()
    Component.onCompleted: restore()

    delegate: Item {
        id: cell
        required property int index
        required property string itemId
        required property string title
        required property int artSeed
        required property string artworkUrl
        required property bool favorite
        width: grid.cellWidth
        height: grid.cellHeight

        PosterTile {
            id: tile
            objectName: "posterTile-" + cell.index
            width: grid.tileWidth
            focus: cell.GridView.isCurrentItem
            label: cell.title
            title: cell.title
            seed: cell.artSeed
            source: cell.artworkUrl
            favorite: cell.favorite
            // the grid moves focus itself
            arrowNavigation: false
            tabStop: cell.GridView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) grid.currentIndex = cell.index
            onActivated: grid.appModel.selectCategoryItemAt(cell.index)
            caption: MText {
                width: tile.width
                text: cell.title
                textStyle: "label"
                font.pixelSize: Math.round(Theme.font("label", grid.width).pixelSize * grid.captionScale)
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
        }
    }
}
