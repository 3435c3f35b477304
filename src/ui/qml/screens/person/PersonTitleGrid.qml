import QtQuick
import Olva

// The person's titles in the playlist as a grid of posters with their roles and year. The arrows
// move between posters by position (mirrored right to left); `chosen` reports the one activated.
Grid {
    id: grid
    property var titles: []
    property string posterSize: "DEFAULT"
    property real windowWidth: 1440
    signal chosen(var title, int index)

    readonly property real posterScale: ({ SMALLER: 0.8, DEFAULT: 1.0, LARGER: 1.3, LARGEST: 1.6 })[posterSize] || 1.0
    readonly property real baseWidth: Theme.clamp(width / 6, 120, 190)
    readonly property int fittedColumns: {
        const fitted = Math.floor((width + 20) / (baseWidth * posterScale + 20))
        return Theme.clamp(Math.max(fitted, posterScale > 1 ? 1 : 2), 1, 12)
    }
    readonly property real tileWidth: (width - (fittedColumns - 1) * 20) / fittedColumns
    readonly property int count: repeater.count

    function tileAt(index) {
        const cell = repeater.itemAt(index)
        return cell ? cell.tile : null
    }
    function captionOf(title) {
        const parts = []
        const roles = String(title.role || "").split(", ").filter(r => r.trim() !== "")
        if (roles.length > 0)
            parts.push("\u2068" + roles.map(r => Texts.format("crewRole", [r])).join(", ") + "\u2069")
        if (title.year !== undefined && title.year !== null)
            parts.push(String(title.year))
        return parts.join(" · ")
    }

    columns: fittedColumns
    columnSpacing: 20
    rowSpacing: 24
    Accessible.role: Accessible.List

    Repeater {
        id: repeater
        model: grid.titles
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            readonly property alias tile: tile
            width: grid.tileWidth
            height: tile.height

            PosterTile {
                id: tile
                objectName: "personTitle-" + cell.index
                width: parent.width
                readonly property string captionText: (Texts.language, grid.captionOf(cell.modelData))
                label: captionText !== "" ? cell.modelData.title + ", " + captionText : cell.modelData.title
                title: cell.modelData.title
                seed: cell.modelData.artSeed
                // the provider's artwork, else the poster the metadata service knows
                source: cell.modelData.artworkUrl !== "" ? cell.modelData.artworkUrl : cell.modelData.creditPosterUrl
                onActivated: grid.chosen(cell.modelData, cell.index)
                caption: Column {
                    spacing: 2
                    MText {
                        width: parent.width
                        text: cell.modelData.title
                        textStyle: "label"
                        scaleWidth: grid.windowWidth
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    MText {
                        width: parent.width
                        visible: text !== ""
                        text: tile.captionText
                        textStyle: "caption"
                        scaleWidth: grid.windowWidth
                        color: Theme.mutedText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
