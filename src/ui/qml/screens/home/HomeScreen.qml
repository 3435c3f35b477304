import QtQuick
import Olva

// The first screen inside a profile: the active playlist and its actions, the playlist cards when
// none is active, and the rows continue watching, favorites and recently watched, with undo for a
// removal. Without any playlist, an invitation to add one.
FocusScope {
    id: screen
    property var model
    readonly property string widthClass: Theme.widthClassOf(width)
    readonly property var playlists: model ? model.playlists : []
    readonly property var activePlaylist: {
        for (const playlist of playlists)
            if (playlist.id === model.activePlaylistId)
                return playlist
        return null
    }
    readonly property bool finishedDownloadExists: {
        const list = model && model.downloads ? model.downloads : []
        for (const entry of list)
            if (entry.state === "COMPLETED")
                return true
        return false
    }
    // the row of the last removal, for the undo bar's text
    property string removedRow: "favorites"
    readonly property string removedRowTitle: removedRow === "continueWatching" ? Texts.homeContinue
                                            : removedRow === "favorites" ? Texts.homeFavorites : Texts.homeRecent

    objectName: "homeScreen"
    focus: true

    HomeTopBar {
        id: topBar
        appModel: screen.model
        width: parent.width
        compactActions: screen.width < 640
    }

    // No playlist at all.
    Column {
        id: empty
        objectName: "homeEmpty"
        visible: screen.playlists.length === 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 16
        MIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "tv"
            overlay: "+"
            size: 64
            color: Theme.mutedText
        }
        MText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.addFirstPlaylist
            textStyle: "headlineSmall"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        MText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.addXtreamProvider
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            MButton {
                objectName: "homeAddFirstPlaylist"
                focus: empty.visible
                kind: "primary"
                icon: "plus"
                text: Texts.actionAddPlaylist
                label: text
                onActivated: screen.model.addPlaylistScreen()
            }
            MButton {
                visible: screen.finishedDownloadExists
                icon: "download"
                text: Texts.downloads
                label: text
                onActivated: screen.model.showDownloads()
            }
        }
    }
    MText {
        visible: empty.visible
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: Texts.homeEmptyFooter
        textStyle: "caption"
        color: Theme.dimText
    }

    Flickable {
        id: page
        objectName: "homePage"
        visible: screen.playlists.length > 0
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: content.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: Theme.gutter(screen.width)
            y: Theme.clamp(screen.height * 0.04, 16, 40)
            width: page.width - 2 * x
            spacing: 28

            HomePlaylistHeader {
                id: header
                width: parent.width
                appModel: screen.model
                activePlaylist: screen.activePlaylist
                compact: screen.widthClass === "compact"
            }
            Column {
                objectName: "homePlaylistCards"
        anchors.left: parent.left
                visible: !screen.activePlaylist
                width: Math.min(parent.width, 1024)
                spacing: 12
                Repeater {
                    model: screen.activePlaylist ? [] : screen.playlists
                    delegate: HomePlaylistCard {
                        required property var modelData
                        required property int index
                        width: parent.width
                        playlist: modelData
                        focus: index === 0
                        objectName: "homePlaylistCard-" + index
                        onActivated: screen.model.selectPlaylistById(modelData.id)
                    }
                }
            }
            HomeRowRail {
                appModel: screen.model
                rowModel: screen.model ? screen.model.continueList : null
                row: "continueWatching"
                landscape: true
                windowWidth: screen.width
                onRemoved: (row) => screen.removedRow = row
            }
            HomeRowRail {
                appModel: screen.model
                rowModel: screen.model ? screen.model.favoriteList : null
                row: "favorites"
                windowWidth: screen.width
                onRemoved: (row) => screen.removedRow = row
            }
            HomeRowRail {
                appModel: screen.model
                rowModel: screen.model ? screen.model.recentList : null
                row: "recent"
                windowWidth: screen.width
                onRemoved: (row) => screen.removedRow = row
            }
        }
    }

    // Undo for the removal the model holds back for a few seconds.
    Rectangle {
        id: undoBar
        objectName: "homeUndoBar"
        visible: screen.model !== null && screen.model !== undefined && screen.model.homeRemovalPending
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(576, parent.width - 32)
        height: 60
        radius: 14
        color: Theme.raised
        border.color: Theme.line
        Accessible.role: Accessible.AlertMessage
        Accessible.name: removedText.text
        MText {
            id: removedText
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: undoButton.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: (Texts.language, Texts.format("removedFrom", [screen.removedRowTitle]))
            elide: Text.ElideRight
        }
        MButton {
            id: undoButton
            objectName: "homeUndo"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            kind: "ghost"
            size: "compact"
            text: Texts.undo
            label: text
            onActivated: screen.model.undoHomeRemoval()
        }
    }
}
