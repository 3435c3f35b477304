import QtQuick
import Olva

// A titled horizontal row of the detail screen. Every entry has a focus key (`keys`), so the
// screen can bring back the control that opened another page: reveal(key) scrolls the row to it
// and returns it. A delegate declares `entry` and `entryIndex`, which the row sets.
FocusScope {
    id: rail
    property string title
    property var entries: []
    property var keys: []
    property real itemWidth: 160
    property real itemHeight: itemWidth * 1.5 + 56
    property Component delegate
    readonly property ListView listView: list

    visible: entries.length > 0
    width: parent ? parent.width : 600
    height: visible ? heading.height + 12 + list.height : 0
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    function reveal(key) {
        const index = keys.indexOf(key)
        if (index < 0)
            return null
        list.positionViewAtIndex(index, ListView.Center)
        list.currentIndex = index
        const cell = list.itemAtIndex(index)
        return cell
    }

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
        model: rail.entries
        Accessible.role: Accessible.List
        Accessible.name: rail.title
        delegate: Loader {
            id: cell
            required property int index
            required property var modelData
            width: rail.itemWidth
            height: rail.itemHeight
            focus: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
            sourceComponent: rail.delegate
            // the row's components take their entry as plain properties
            onLoaded: {
                item.entry = Qt.binding(() => cell.modelData)
                item.entryIndex = Qt.binding(() => cell.index)
            }
        }
    }
}
