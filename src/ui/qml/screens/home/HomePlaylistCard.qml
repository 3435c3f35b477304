import QtQuick
import Olva

// A playlist to make active: its name, whether it is refreshing, its last error.
Surface {
    id: card
    property var playlist
    color: Theme.surface
    radius: 16
    label: playlist ? playlist.name : ""
    implicitHeight: Math.max(76, texts.implicitHeight + 28)
    height: implicitHeight
    startPadding: 18
    endPadding: 18

    MIcon {
        id: icon
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        name: "tv"
        size: 28
        color: card.focusShown ? Theme.background : Theme.mutedText
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: chevron.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        MText {
            width: parent.width
            text: card.playlist ? card.playlist.name : ""
            textStyle: "titleMedium"
            color: card.focusShown ? Theme.background : Theme.text
            elide: Text.ElideRight
        }
        MText {
            width: parent.width
            text: card.playlist && card.playlist.syncing ? Texts.refreshing : Texts.liveMoviesSeries
            color: card.focusShown ? Theme.background : Theme.mutedText
            textStyle: "bodyMedium"
        }
        MText {
            width: parent.width
            visible: card.playlist && card.playlist.error ? true : false
            text: card.playlist && card.playlist.error ? card.playlist.error : ""
            color: Theme.error
            textStyle: "bodyMedium"
            wrapMode: Text.Wrap
        }
    }
    MIcon {
        id: chevron
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: "chevronRight"
        color: card.focusShown ? Theme.background : Theme.mutedText
    }
}
