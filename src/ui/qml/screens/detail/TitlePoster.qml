import QtQuick
import Olva

// A title of a people or related row: its poster with the title and its subtitle below.
PosterTile {
    id: tile
    property var entry: ({})
    property string focusKey

    objectName: "detail-" + focusKey
    label: entry.title || ""
    title: entry.title || ""
    seed: entry.artSeed || 0
    source: entry.artworkUrl || ""
    caption: Column {
        spacing: 2
        MText {
            width: parent.width
            text: tile.entry.title || ""
            textStyle: "label"
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        MText {
            width: parent.width
            visible: text !== ""
            text: tile.entry.subtitle || ""
            textStyle: "caption"
            color: Theme.mutedText
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
