import QtQuick
import Olva

// One downloaded (or still downloading) episode of a series: title, season, episode and size,
// how far it was watched or how far it arrived, play, remove, and while unfinished its pause or
// resume control.
Rectangle {
    id: row

    property var download
    property var appModel
    property DownloadText texts
    property var progress: null
    property DownloadDisplay display: DownloadDisplay {}

    readonly property bool finished: download.state === "COMPLETED" && download.hasFile === true
    readonly property bool narrow: width < 560
    readonly property string meta: {
        Texts.language
        const size = texts.sizeOf(download)
        return download.seasonNumber !== null && download.seasonNumber !== undefined
               ? Texts.format("downloadEpisodeMeta", [download.seasonNumber, download.episodeNumber || 0, size])
               : size
    }

    implicitHeight: Math.max(64, details.implicitHeight) + 24
    height: implicitHeight
    radius: 14
    color: Theme.surface
    border.width: 1
    border.color: Theme.line

    Column {
        id: details
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.right: actions.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        MText {
            objectName: "offlineEpisodeTitle"
            width: parent.width
            text: row.download.title || ""
            textStyle: "label"
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        MText {
            width: parent.width
            text: row.meta
            textStyle: "caption"
            color: Theme.mutedText
            elide: Text.ElideRight
        }
        // watched so far, for a finished episode
        ProgressBarM {
            width: parent.width
            visible: row.finished && row.progress !== null && row.progress.fraction > 0
            value: row.progress ? row.progress.fraction : 0
        }
        DownloadStateLine {
            width: parent.width
            visible: !row.finished
            display: row.display
        }
        MText {
            width: parent.width
            visible: !row.finished && text !== ""
            text: row.download.error || ""
            textStyle: "caption"
            color: row.download.state === "FAILED" ? Theme.errorText : Theme.mutedText
            wrapMode: Text.Wrap
            maximumLineCount: 3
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
            objectName: "offlineEpisodePlay"
            visible: row.finished
            kind: "primary"
            size: "compact"
            icon: "play"
            iconOnly: row.narrow
            text: row.progress && row.progress.canResume ? Texts.resume : Texts.play
            label: text + ", " + row.download.title
            onActivated: row.appModel.playDownloadById(row.download.id, -1)
        }
        // pause while it runs or waits, resume when paused or failed
        MButton {
            objectName: "offlineEpisodeControl"
            visible: !row.finished
            size: "compact"
            icon: row.display.icon
            iconOnly: true
            text: row.display.label + " · " + row.download.title
            label: text
            onActivated: {
                if (row.download.state === "PAUSED" || row.download.state === "FAILED")
                    row.appModel.resumeDownload(row.download.id)
                else
                    row.appModel.pauseDownload(row.download.id)
            }
        }
        MButton {
            objectName: "offlineEpisodeRemove"
            size: "compact"
            kind: "ghost"
            icon: "trash"
            iconOnly: true
            text: row.finished ? Texts.downloadRemove : row.texts.cancelLabel(row.download)
            label: row.finished ? Texts.downloadRemove + ", " + row.download.title : text
            onActivated: {
                if (row.finished)
                    row.texts.confirmRemove([row.download.id])
                else
                    row.texts.cancel(row.download)
            }
        }
    }
}
