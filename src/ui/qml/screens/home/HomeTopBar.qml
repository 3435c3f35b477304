import QtQuick
import Olva

// The home screen's bar: the profile (opens the profile picker) and the wordmark; downloads with
// their count and progress, sync and settings.
Item {
    id: bar
    property var appModel
    property bool compactActions: false
    readonly property var activity: appModel && appModel.downloadActivity ? appModel.downloadActivity : ({})
    readonly property var profile: {
        const list = appModel ? appModel.profiles : []
        for (const entry of list)
            if (entry.id === appModel.activeProfileId)
                return entry
        return null
    }
    readonly property bool syncReady: appModel && appModel.syncStatus ? appModel.syncStatus.phase === "ready" : false

    implicitHeight: 76
    height: implicitHeight

    Row {
        anchors.left: parent.left
        anchors.leftMargin: Theme.gutter(bar.width)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Surface {
            objectName: "homeProfileButton"
            width: 44
            height: 44
            radius: 22
            label: bar.profile ? bar.profile.name : Texts.profiles
            onActivated: bar.appModel.showProfiles()
            ProfileAvatar {
                anchors.centerIn: parent
                size: 40
                code: bar.profile ? bar.profile.avatar : 0
            }
        }
        Wordmark { anchors.verticalCenter: parent.verticalCenter }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: Theme.gutter(bar.width)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        MButton {
            objectName: "homeDownloads"
            icon: "download"
            iconOnly: true
            readonly property int pending: bar.activity.pending || 0
            label: pending > 0 ? Texts.downloads + ", " + pending : Texts.downloads
            text: label
            tooltip: Texts.downloads
            onActivated: bar.appModel.showDownloads()
            ProgressRing {
                anchors.centerIn: parent
                size: 40
                visible: (bar.activity.fraction || 0) > 0
                value: bar.activity.fraction || 0
            }
        }
        MButton {
            objectName: "homeSync"
            icon: "cloud"
            text: Texts.syncLabel
            label: text
            iconOnly: bar.compactActions
            kind: bar.syncReady ? "ghost" : "secondary"
            onActivated: bar.appModel.showSync()
        }
        MButton {
            objectName: "homeSettings"
            icon: "settings"
            iconOnly: true
            text: Texts.settingsTitle
            label: text
            tooltip: text
            onActivated: bar.appModel.showSettings()
        }
    }
}
