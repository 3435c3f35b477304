import QtQuick
import Olva

// One row of search results: posters (movies, series), landscape tiles (channels) or portrait
// cards (people), each with its caption. Entries are the page's maps; `keyOf` names an entry for
// focus restoring and `chosen` reports the one activated.
FocusScope {
    id: rail
    property string title
    // "poster", "landscape" or "person"
    property string kind: "poster"
    property var entries: []
    property real windowWidth: 1440
    property real sizeScale: 1.0
    property string namePrefix: "searchTile"
    property var keyOf: (entry) => ""
    property var captionOf: (entry) => ""
    signal chosen(var entry, string key)

    readonly property int count: list.count
    readonly property real itemWidth: kind === "landscape" ? Theme.clamp(windowWidth / 4.2, 220, 340) * sizeScale
                                                           : Theme.clamp(windowWidth / 8.5, 120, 190) * sizeScale
    readonly property real artHeight: kind === "landscape" ? itemWidth * 9 / 16
                                    : kind === "person" ? itemWidth * 5 / 4 : itemWidth * 1.5
    readonly property real itemHeight: artHeight + 14 + captionHeight
    readonly property real captionHeight: Theme.font("label", windowWidth).pixelSize * 1.4 * 2
                                          + Theme.font("caption", windowWidth).pixelSize * 1.5 + 4

    // Focuses the entry with that key; false when the rail has none.
    function focusKey(key) {
        for (let i = 0; i < entries.length; ++i) {
            if (keyOf(entries[i]) === key) {
                list.currentIndex = i
                list.positionViewAtIndex(i, ListView.Center)
                if (list.currentItem)
                    list.currentItem.forceActiveFocus(Qt.TabFocusReason)
                return true
            }
        }
        return false
    }

    visible: entries.length > 0
    width: parent ? parent.width : 600
    height: visible ? heading.height + 4 + list.height : 0
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    MText {
        id: heading
        width: parent.width
        text: rail.title
        textStyle: "titleLarge"
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
    }
    ListView {
        id: list
        objectName: rail.namePrefix + "List"
        y: heading.height + 4
        // room around the tiles for their focus rings, inside the clip
        x: -14
        width: parent.width + 28
        height: rail.itemHeight + 28
        orientation: ListView.Horizontal
        spacing: 18
        clip: true
        leftMargin: 14
        rightMargin: 14
        topMargin: 14
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: rail.itemWidth * 4
        highlightMoveDuration: 120
        highlightRangeMode: ListView.ApplyRange
        preferredHighlightBegin: rail.itemWidth
        preferredHighlightEnd: width - rail.itemWidth
        keyNavigationEnabled: false
        model: rail.entries
        Accessible.role: Accessible.List
        Accessible.name: rail.title
        delegate: FocusScope {
            id: cell
            required property int index
            required property var modelData
            readonly property string key: rail.keyOf(modelData)
            readonly property string caption: rail.captionOf(modelData)
            width: rail.itemWidth
            height: rail.itemHeight
            focus: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index

            ArtTile {
                id: tile
                objectName: rail.namePrefix + "-" + cell.index
                width: parent.width
                artHeight: rail.artHeight
                focus: true
                label: cell.caption !== "" ? cell.modelData.title + ", " + cell.caption : cell.modelData.title
                title: cell.modelData.title
                seed: cell.modelData.artSeed !== undefined ? cell.modelData.artSeed : cell.modelData.id
                source: cell.modelData.artworkUrl || ""
                contain: rail.kind === "landscape"
                tabStop: cell.ListView.isCurrentItem
                onActivated: rail.chosen(cell.modelData, cell.key)
                // a portrait without a picture shows the person's initials
                MText {
                    anchors.centerIn: parent
                    visible: rail.kind === "person" && tile.source === ""
                    text: {
                        const words = String(cell.modelData.title).trim().split(/\s+/)
                        return words.slice(0, 2).map(w => w.charAt(0).toUpperCase()).join("")
                    }
                    textStyle: "headline"
                    color: Theme.lightText
                    Accessible.ignored: true
                }
                caption: Column {
                    spacing: 2
                    MText {
                        width: parent.width
                        text: cell.modelData.title
                        textStyle: "label"
                        scaleWidth: rail.windowWidth
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    MText {
                        width: parent.width
                        visible: text !== ""
                        text: cell.caption
                        textStyle: "caption"
                        scaleWidth: rail.windowWidth
                        color: Theme.mutedText
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
