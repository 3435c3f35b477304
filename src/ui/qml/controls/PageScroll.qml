import QtQuick
import QtQuick.Controls.Basic
import Olva

// A vertically scrolling page: the page gutter at the sides, the page's vertical padding, and the
// content centred at most `maxContentWidth` wide.
Flickable {
    id: page
    default property alias content: column.data
    property real maxContentWidth: Theme.contentMaxWidth
    property alias spacing: column.spacing
    readonly property real gutter: Theme.gutter(width)
    readonly property real verticalPadding: Theme.pagePadding(Window.height)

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

    Column {
        id: column
        x: (page.width - width) / 2
        y: page.verticalPadding
        width: Math.min(page.width - 2 * page.gutter, page.maxContentWidth)
        spacing: Theme.spaceXl
    }
}
