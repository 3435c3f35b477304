import QtQuick
import QtQuick.Controls.Basic
import Olva

// A vertically scrolling page: the page gutter at the sides, the page's vertical padding, and the
// content centred at most `maxContentWidth` wide. A control inside that takes focus is scrolled
// into view.
Flickable {
    id: page
    default property alias content: column.data
    property real maxContentWidth: Theme.contentMaxWidth
    property alias spacing: column.spacing
    readonly property real gutter: Theme.gutter(width)
    readonly property real verticalPadding: Theme.pagePadding(Window.height)

    // the mouse scrolls with its wheel; dragging scrolls only for touch, stylus and trackpad
    interactive: !mouseDrag.active
    PointHandler {
        id: mouseDrag
        acceptedDevices: PointerDevice.Mouse
    }

    contentWidth: width
    contentHeight: column.implicitHeight + 2 * verticalPadding
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {
        id: bar
        width: 6
        contentItem: Rectangle {
            implicitWidth: 6
            radius: 10
            color: Theme.hover
            opacity: bar.size < 1 ? 1 : 0
        }
        background: null
    }

    function ensureVisible(item) {
        let ancestor = item
        while (ancestor && ancestor !== column)
            ancestor = ancestor.parent
        // before the page is laid out there is nothing to scroll to
        if (!ancestor || height <= 0)
            return
        const top = item.mapToItem(column, 0, 0).y + column.y - Theme.spaceXl
        const bottom = top + item.height + 2 * Theme.spaceXl
        if (top < contentY)
            contentY = Math.max(0, top)
        else if (bottom > contentY + height)
            contentY = Math.max(0, Math.min(contentHeight - height, bottom - height))
    }

    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() { page.ensureVisible(page.Window.activeFocusItem) }
    }

    Column {
        id: column
        x: (page.width - width) / 2
        y: page.verticalPadding
        width: Math.min(page.width - 2 * page.gutter, page.maxContentWidth)
        spacing: Theme.spaceXl
    }
}
