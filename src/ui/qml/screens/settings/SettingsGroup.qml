import QtQuick
import Olva

// Rows stacked in one rounded box with hairlines between them.
Rectangle {
    default property alias rows: column.data

    width: parent ? parent.width : 480
    height: column.implicitHeight
    radius: 14
    color: Theme.surface
    clip: true

    Column {
        id: column
        width: parent.width
        spacing: 1
    }
}
