import QtQuick
import Olva

// A short line in capitals above a title, optionally led by a dot.
Row {
    id: eyebrow
    property string text
    property color color: Theme.accent
    property bool dot: false

    spacing: 8
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        visible: eyebrow.dot
        width: 8
        height: 8
        radius: 4
        color: eyebrow.color
    }
    MText {
        text: eyebrow.text
        textStyle: "eyebrow"
        color: eyebrow.color
    }
}
