import QtQuick
import Olva

// A titled block of the gallery. Its rows start at the layout's start edge (the right edge in
// right-to-left layout).
Column {
    id: section
    property string title
    default property alias content: body.data
    width: parent ? parent.width : 0
    spacing: 14

    Eyebrow {
        anchors.left: parent.left
        text: section.title
        dot: true
    }
    Column {
        id: body
        width: parent.width
        spacing: 14
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].anchors.left = body.left
        }
    }
}
