import QtQuick
import Olva

// One playlist of the list: name, address and state, its main action and a menu, and its last
// error with Retry while it is not importing.
Rectangle {
    id: card

    property var model
    property var playlist: ({})
    property bool active: false
    readonly property bool importing: playlist.syncing === true
    readonly property bool busy: model ? model.busy : false
    readonly property string error: playlist.error || ""
    readonly property Item firstControl: mainButton

    // The local date and time of `ms`, as the message table writes it.
    function dateTime(ms) {
        const d = new Date(ms)
        const pad = n => (n < 10 ? "0" : "") + n
        return Texts.format("dateTimeLabel", [d.getDate(), Texts.monthsShort[d.getMonth()], d.getFullYear(),
                                              pad(d.getHours()) + ":" + pad(d.getMinutes())])
    }

    function askClear() {
        Confirm.ask({
            title: Texts.format("clearPlaylistTitle", [playlist.name]),
            body: Texts.clearPlaylistBody,
            confirmLabel: Texts.clearAndRetry,
            cancelLabel: Texts.cancel,
            destructive: false,
            context: card
        }, function (confirmed) {
            if (confirmed)
                card.model.clearAndRefreshPlaylist(card.playlist.id)
        })
    }

    function askRemove() {
        Confirm.ask({
            title: Texts.format("removePlaylistName", [playlist.name]),
            body: Texts.removePlaylistBody,
            confirmLabel: Texts.remove,
            cancelLabel: Texts.cancel,
            leading: removeLeading,
            context: card
        }, function (confirmed) {
            if (confirmed)
                card.model.deletePlaylist(card.playlist.id)
        })
    }

    width: parent ? parent.width : 600
    height: column.implicitHeight + 40
    radius: 16
    color: Theme.surface
    border.color: active ? Theme.strongLine : "transparent"
    border.width: 1

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12

        Flow {
            width: parent.width
            spacing: 10
            MText {
                objectName: "playlistCardName"
                width: Math.min(implicitWidth, parent.width)
                text: card.playlist.name || ""
                textStyle: "titleLarge"
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            Badge {
                visible: card.active
                text: Texts.playlistActive
            }
        }
        MText {
            width: parent.width
            visible: text !== ""
            text: card.playlist.baseUrl || card.playlist.displayUrl || ""
            textStyle: "bodyMedium"
            color: Theme.mutedText
            elide: Text.ElideMiddle
        }
        Row {
            anchors.left: parent.left
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: !card.importing
                width: 8
                height: 8
                radius: 4
                color: card.error !== "" ? Theme.error : card.playlist.lastSync ? Theme.success : Theme.dimText
            }
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: card.importing
                size: 16
            }
            MText {
                objectName: "playlistCardStatus"
                text: card.importing ? Texts.refreshingCatalog
                    : card.playlist.lastSync ? (Texts.language, Texts.format("lastRefreshed", [card.dateTime(card.playlist.lastSync)]))
                    : Texts.noSuccessfulRefresh
                textStyle: "caption"
                color: Theme.mutedText
            }
        }

        MBanner {
            objectName: "playlistCardError"
            width: parent.width
            visible: !card.importing && card.error !== ""
            tone: "warning"
            title: card.error
        }

        Flow {
            width: parent.width
            spacing: 10
            MButton {
                id: mainButton
                objectName: "playlistMain"
                kind: card.active ? "primary" : "secondary"
                text: card.active ? Texts.playlistBrowse : Texts.playlistMakeActive
                enabled: !card.busy
                onActivated: card.model.selectPlaylistById(card.playlist.id)
            }
            MButton {
                objectName: "playlistCancelRefresh"
                visible: card.importing
                icon: "close"
                text: Texts.cancel
                onActivated: card.model.cancelPlaylistRefresh(card.playlist.id)
            }
            MButton {
                objectName: "playlistRetry"
                visible: !card.importing && card.error !== ""
                icon: "refresh"
                text: Texts.retry
                enabled: !card.busy
                onActivated: card.model.refreshPlaylist(card.playlist.id)
            }
            MButton {
                objectName: "playlistClearRetry"
                visible: !card.importing && card.error !== ""
                text: Texts.clearAndRetry
                enabled: !card.busy
                onActivated: card.askClear()
            }
            MoreActions {
                objectName: "playlistMore"
                menuLabel: Texts.language, Texts.format("moreOptions", [card.playlist.name || ""])
                actions: {
                    const list = []
                    if (!card.importing && card.error === "")
                        list.push({ key: "refresh", label: Texts.refresh, icon: "refresh", enabled: !card.busy,
                                    action: function () { card.model.refreshPlaylist(card.playlist.id) } })
                    list.push({ key: "edit", label: Texts.edit, icon: "pencil", enabled: !card.busy,
                                action: function () { card.model.editPlaylistScreen(card.playlist.id) } })
                    list.push({ key: "remove", label: Texts.remove, icon: "trash", kind: "destructive",
                                enabled: !card.busy, action: card.askRemove })
                    return list
                }
            }
        }
    }

    Component {
        id: removeLeading
        MIcon { name: "trash"; size: 28; color: Theme.error }
    }
}
