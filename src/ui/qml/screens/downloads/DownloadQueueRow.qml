import QtQuick
import Olva

// A download waiting in the queue, paused or failed: its artwork, title, where it stands, the
// stored message when there is one, its action (resume, or download next) and a cancel button.
Rectangle {
    id: row

    property var download
    property var appModel
    property DownloadText texts
    property DownloadDisplay display: DownloadDisplay {}
    // a queued download from the second place on can go to the front
    property bool canMoveUp: false

    readonly property bool stopped: download.state === "PAUSED" || download.state === "FAILED"
    readonly property bool narrow: width < 560

    implicitHeight: Math.max(art.height, details.implicitHeight) + 24
    height: implicitHeight
    radius: 14
    color: Theme.surface
    border.width: 1
    border.color: Theme.line

    MediaArt {
        id: art
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 72
        radius: 8
        seed: row.texts.seedOf(row.download.id)
        source: row.texts.artOf(row.download.artworkUrl)
    }
    Column {
        id: details
        anchors.left: art.right
        anchors.leftMargin: 14
        anchors.right: actions.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        MText {
            objectName: "downloadRowTitle"
            width: parent.width
            text: row.texts.titleOf(row.download)
            textStyle: "label"
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        DownloadStateLine {
            width: parent.width
            display: row.display
        }
        MText {
            objectName: "downloadRowError"
            width: parent.width
            visible: text !== ""
            text: row.download.error || ""
            textStyle: "caption"
            color: row.download.state === "FAILED" ? Theme.errorText : Theme.mutedText
            maximumLineCount: 3
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        MButton {
            objectName: "downloadRowResume"
            visible: row.stopped
            icon: "resume"
            size: "compact"
            iconOnly: row.narrow
            text: Texts.downloadResume
            label: Texts.downloadResume + ", " + row.texts.titleOf(row.download)
            onActivated: row.appModel.resumeDownload(row.download.id)
        }
        MButton {
            objectName: "downloadRowMoveUp"
            visible: !row.stopped && row.canMoveUp
            icon: "moveTop"
            size: "compact"
            iconOnly: row.narrow
            text: Texts.downloadMoveTop
            label: Texts.downloadMoveTop + ", " + row.texts.titleOf(row.download)
            onActivated: row.appModel.moveDownloadToFront(row.download.id)
        }
        MButton {
            objectName: "downloadRowCancel"
            icon: "close"
            size: "compact"
            kind: "ghost"
            iconOnly: true
            text: row.texts.cancelLabel(row.download)
            label: text
            onActivated: row.texts.cancel(row.download)
        }
    }
}
