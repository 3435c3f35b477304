import QtQuick
import Olva

// Sync is on: who is signed in, when the last run ended, and the two things to do about it.
FocusScope {
    id: card

    property var model
    property var status: ({})
    readonly property bool busy: status.busy === true
    readonly property bool syncing: status.syncing === true
    readonly property bool failed: typeof status.error === "string" && status.error !== ""
    readonly property var lastSyncAt: status.lastSyncAt
    readonly property string lastSyncedText: {
        Texts.language
        if (lastSyncAt === undefined || lastSyncAt === null)
            return Texts.syncNever
        const at = new Date(Number(lastSyncAt))
        const pad = (n) => (n < 10 ? "0" : "") + n
        const when = Texts.format("dateTimeLabel", [at.getDate(), Texts.monthsShort[at.getMonth()], at.getFullYear(),
                                                    pad(at.getHours()) + ":" + pad(at.getMinutes())])
        return Texts.format("syncLastSynced", [when])
    }

    function signOut() {
        Confirm.ask({
            title: Texts.syncSignOutTitle,
            body: Texts.syncSignOutBody,
            confirmLabel: Texts.syncSignOut,
            cancelLabel: Texts.cancel,
            context: card
        }, function (confirmed) {
            if (confirmed && card.model)
                card.model.syncSignOut()
        })
    }

    implicitHeight: column.implicitHeight
    objectName: "syncReadyCard"

    Column {
        id: column
        width: parent.width
        spacing: 18

        Rectangle {
            width: parent.width
            height: info.implicitHeight + 40
            radius: 16
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
            Accessible.role: Accessible.StaticText
            Accessible.name: Texts.syncOnTitle + ". " + signedInAs.text + ". " + statusLine.text

            Rectangle {
                id: badge
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.top: parent.top
                anchors.topMargin: 20
                width: 48
                height: 48
                radius: 24
                color: Theme.accentTint
                MIcon { anchors.centerIn: parent; name: "cloud"; size: 26; color: Theme.accent }
            }
            Column {
                id: info
                anchors.left: badge.right
                anchors.leftMargin: 16
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.top: parent.top
                anchors.topMargin: 20
                spacing: 6
                MText {
                    width: parent.width
                    text: Texts.syncOnTitle
                    textStyle: "titleLarge"
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
                MText {
                    id: signedInAs
                    objectName: "syncSignedInAs"
                    width: parent.width
                    text: (Texts.language, Texts.format("syncSignedInAs", [card.status.email || ""]))
                    textStyle: "bodyMedium"
                    color: Theme.softText
                    elide: Text.ElideMiddle
                    Accessible.ignored: true
                }
                Row {
                    spacing: 10
                    topPadding: 4
                    Item {
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        Spinner { anchors.centerIn: parent; visible: card.syncing; size: 16 }
                        Rectangle {
                            objectName: "syncDot"
                            anchors.centerIn: parent
                            visible: !card.syncing
                            width: 10
                            height: 10
                            radius: 5
                            color: card.failed ? Theme.warning : Theme.success
                        }
                    }
                    MText {
                        id: statusLine
                        objectName: "syncStatusLine"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.syncing ? Texts.syncInProgress : card.lastSyncedText
                        textStyle: "bodyMedium"
                        color: Theme.text
                        Accessible.ignored: true
                    }
                }
            }
        }
        SyncErrorBanner { width: parent.width; status: card.status }
        Flow {
            width: parent.width
            spacing: 12
            MButton {
                objectName: "syncNowButton"
                kind: "primary"
                size: "large"
                icon: "refresh"
                text: Texts.syncNow
                enabled: !card.syncing && !card.busy
                focus: true
                onActivated: card.model.syncNow()
            }
            MButton {
                objectName: "syncSignOutButton"
                kind: "secondary"
                size: "large"
                text: Texts.syncSignOut
                enabled: !card.busy
                onActivated: card.signOut()
            }
        }
    }
}
