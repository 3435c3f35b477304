import QtQuick
import Olva

// Downloaded movies or series as posters that wrap to the width, each with its caption lines.
// `entries`: [{ key, title, artworkUrl, seed, meta, status, statusColor }]. Posters are
// clamp(window width / 8, 140, 200) wide.
Flow {
    id: grid

    property var entries: []
    property string namePrefix: "downloadTile"
    signal chosen(var entry)

    readonly property real tileWidth: Theme.clamp(Window.width / 8, 140, 200)

    width: parent ? parent.width : 0
    spacing: 22
    Accessible.role: Accessible.List

    Repeater {
        // by place, so focus survives the list being read again
        model: grid.entries.length
        delegate: PosterTile {
            id: tile
            required property int index
            readonly property var modelData: grid.entries[index] || ({})
            objectName: grid.namePrefix + "-" + index
            width: grid.tileWidth
            title: modelData.title
            label: modelData.status ? modelData.title + ", " + modelData.meta + ", " + modelData.status
                                    : modelData.title + ", " + modelData.meta
            seed: modelData.seed
            source: modelData.artworkUrl
            onActivated: grid.chosen(modelData)
            caption: Column {
                width: tile.width
                spacing: 3
                MText {
                    width: parent.width
                    text: tile.modelData.title
                    textStyle: "label"
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
                MText {
                    width: parent.width
                    text: tile.modelData.meta
                    textStyle: "caption"
                    color: Theme.mutedText
                    elide: Text.ElideRight
                }
                MText {
                    width: parent.width
                    visible: text !== ""
                    text: tile.modelData.status || ""
                    textStyle: "caption"
                    color: tile.modelData.statusColor || Theme.mutedText
                    elide: Text.ElideRight
                }
            }
        }
    }
}
