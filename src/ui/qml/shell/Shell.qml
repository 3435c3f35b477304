pragma Singleton
import QtQuick

// What the shell shares with every screen.
QtObject {
    // Below this window width the navigation chrome shows icons only.
    readonly property int compactWidth: 640

    // Where a pop-up menu opens under `item`, in the item's coordinates: the bottom-left corner of
    // an element of `size` moved down by `offset`, or its bottom-right corner right to left.
    function menuAnchor(item, size, offset) {
        const width = size && size.width !== undefined ? size.width : (item ? item.width : 0)
        const height = size && size.height !== undefined ? size.height : (item ? item.height : 0)
        const mirrored = item ? item.LayoutMirroring.enabled : false
        return Qt.point(mirrored ? width : 0, height + (offset || 0))
    }
}
