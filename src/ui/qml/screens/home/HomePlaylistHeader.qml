import QtQuick
import Olva

// The active playlist's name and state with its actions, or "Choose a playlist" with the actions
// that lead to one.
Column {
    id: header
    property var appModel
    property var activePlaylist
    property bool compact: false
    spacing: 14

    MText {
        width: parent.width
        visible: header.activePlaylist !== null
        text: Texts.playlistActive
        textStyle: "eyebrow"
        color: Theme.mutedText
    }
    MText {
        objectName: "homePlaylistTitle"
        width: parent.width
        text: header.activePlaylist ? header.activePlaylist.name : Texts.chooseAPlaylist
        textStyle: "headline"
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    MText {
        width: parent.width
        visible: header.activePlaylist !== null
        text: header.activePlaylist && header.activePlaylist.syncing ? Texts.refreshing : Texts.liveMoviesSeries
        color: Theme.mutedText
    }
    Row {
        // a Column places its children at the start only through an anchor
        anchors.left: parent.left
        spacing: 12
        MButton {
            objectName: "homeBrowse"
            visible: header.activePlaylist !== null
            focus: visible
            kind: "primary"
            icon: "grid"
            text: Texts.playlistBrowse
            label: text
            onActivated: header.appModel.browseActivePlaylist()
        }
        MButton {
            objectName: "homeSearch"
            visible: header.activePlaylist !== null
            icon: "search"
            text: Texts.search
            label: text
            iconOnly: header.compact
            onActivated: header.appModel.showSearch()
        }
        MoreActions {
            visible: header.activePlaylist !== null
            actions: [
                { key: "add", label: Texts.menuAddPlaylist, icon: "plus", action: () => header.appModel.addPlaylistScreen() },
                { key: "manage", label: Texts.managePlaylists, icon: "list", action: () => header.appModel.showPlaylists() }
            ]
        }
        MButton {
            visible: header.activePlaylist === null
            icon: "plus"
            text: Texts.menuAddPlaylist
            label: text
            onActivated: header.appModel.addPlaylistScreen()
        }
        MButton {
            visible: header.activePlaylist === null
            icon: "list"
            text: Texts.managePlaylists
            label: text
            onActivated: header.appModel.showPlaylists()
        }
    }
}
