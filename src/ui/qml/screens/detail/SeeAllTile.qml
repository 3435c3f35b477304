import QtQuick
import Olva

// The end of a person's row: opens the person's page with all their titles in this playlist.
Surface {
    id: tile
    property string focusKey
    property string personName
    property real artHeight: width * 1.5

    objectName: "detail-" + focusKey
    label: Texts.seeAll + ", " + personName
    color: Theme.raised
    radius: 12
    height: artHeight

    Column {
        anchors.centerIn: parent
        spacing: 10
        MIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "chevronRight"
            size: 28
            color: tile.focusShown ? Theme.background : Theme.softText
        }
        MText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.seeAll
            textStyle: "label"
            color: tile.focusShown ? Theme.background : Theme.text
            Accessible.ignored: true
        }
    }
}
