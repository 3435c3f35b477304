import QtQuick
import Olva

// A titled block of the gallery.
Column {
    property string title
    default property alias content: body.data
    width: parent ? parent.width : 0
    spacing: 14

    Eyebrow {
        text: parent.title
        dot: true
    }
    Column {
        id: body
        width: parent.width
        spacing: 14
    }
}
