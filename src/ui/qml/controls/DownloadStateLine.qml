import QtQuick
import Olva

// One line saying where a download stands: its icon and label in its tone, with a thin progress
// bar under them while it is being transferred. Give it a DownloadDisplay.
Column {
    id: line

    property DownloadDisplay display
    property bool showBar: true

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: display ? display.label : ""

    Row {
        width: parent.width
        spacing: 6
        MIcon {
            id: glyph
            anchors.verticalCenter: parent.verticalCenter
            name: line.display ? line.display.icon : ""
            size: 16
            color: line.display ? line.display.color : Theme.mutedText
        }
        MText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - glyph.width - parent.spacing
            text: line.display ? line.display.label : ""
            textStyle: "caption"
            color: line.display ? line.display.color : Theme.mutedText
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
    ProgressBarM {
        width: parent.width
        visible: line.showBar && line.display !== null && line.display.transferring
        value: line.display ? line.display.fraction : NaN
    }
}
