import QtQuick
import Olva

// Every playlist of this computer with its state and actions; the first card takes the focus.
FocusScope {
    id: screen
    property var model

    readonly property var playlists: model ? model.playlists : []
    readonly property bool busy: model ? model.busy : false

    objectName: "playlistsScreen"

    NavBar {
        id: bar
        anchors.top: parent.top
        anchors.topMargin: Theme.pagePadding(screen.height)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.gutter(screen.width)
        anchors.rightMargin: Theme.gutter(screen.width)
        model: screen.model
        onBack: screen.model.back()
    }

    PageScroll {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        ScreenHeader {
            title: Texts.yourPlaylists
            supporting: Texts.sharedByEveryProfile
            MButton {
                objectName: "addPlaylist"
                visible: screen.playlists.length > 0
                kind: "primary"
                icon: "plus"
                text: Texts.menuAddPlaylist
                enabled: !screen.busy
                onActivated: screen.model.addPlaylistScreen()
            }
        }

        MBanner {
            objectName: "playlistsError"
            width: parent.width
            visible: screen.model && screen.model.error !== ""
            tone: "error"
            title: screen.model ? screen.model.error : ""
            actionText: Texts.dismiss
            actionIcon: "close"
            onActionTriggered: screen.model.dismissError()
        }

        StateMessage {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.playlists.length === 0
            icon: "tv"
            title: Texts.addXtreamProvider
            MButton {
                objectName: "addFirstPlaylist"
                kind: "primary"
                icon: "plus"
                text: Texts.menuAddPlaylist
                focus: true
                enabled: !screen.busy
                onActivated: screen.model.addPlaylistScreen()
            }
        }

        Column {
            width: parent.width
            spacing: 16
            Repeater {
                model: screen.playlists
                delegate: PlaylistCard {
                    required property var modelData
                    required property int index
                    objectName: "playlistCard" + index
                    model: screen.model
                    playlist: modelData
                    active: modelData.id === screen.model.activePlaylistId
                    Component.onCompleted: if (index === 0) firstControl.focus = true
                }
            }
        }
    }
}
