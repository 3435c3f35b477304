import QtQuick
import Olva

// The queue tab: pause all or resume all, the transfer under way, the downloads up next and those
// paused or failed. Empty: why downloads run one at a time.
Column {
    id: pane

    property var appModel
    property DownloadText texts
    property var downloads: []
    property var activity: ({})
    property var pending: []
    property var current: null
    property var upNext: []
    property var attention: []

    readonly property bool empty: pending.length === 0 && attention.length === 0

    spacing: 18

    MButton {
        objectName: "downloadsPauseAll"
        anchors.left: parent.left
        visible: pane.pending.length > 0
        icon: "pause"
        text: Texts.downloadsPauseAll
        label: text
        onActivated: pane.appModel.pauseAllDownloads()
    }
    MButton {
        objectName: "downloadsResumeAll"
        anchors.left: parent.left
        visible: pane.pending.length === 0 && pane.attention.length > 0
        icon: "resume"
        text: Texts.downloadsResumeAll
        label: text
        onActivated: pane.appModel.resumeAllDownloads()
    }

    DownloadNowCard {
        width: parent.width
        visible: pane.current !== null
        download: pane.current
        activity: pane.activity
        appModel: pane.appModel
        texts: pane.texts
    }

    DownloadQueueSection {
        width: parent.width
        key: "upNext"
        title: Texts.downloadsUpNext
        rows: pane.upNext
        appModel: pane.appModel
        texts: pane.texts
        activity: pane.activity
        downloads: pane.downloads
        pending: pane.pending
    }
    DownloadQueueSection {
        width: parent.width
        key: "attention"
        title: Texts.downloadsNeedsAttention
        rows: pane.attention
        appModel: pane.appModel
        texts: pane.texts
        activity: pane.activity
        downloads: pane.downloads
        pending: pane.pending
    }

    StateMessage {
        objectName: "downloadsEmptyQueue"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: pane.empty
        icon: "download"
        title: Texts.downloadsEmptyQueue
        body: Texts.downloadsEmptyQueueHint
    }
}
