import QtQuick
import Olva

// The download being transferred: artwork, title, bytes so far of the total and the rate, a
// progress bar and a round pause button. The figures change when the queue reports, at most once
// a second.
Rectangle {
    id: card

    property var download
    property var activity: ({})
    property var appModel
    property DownloadText texts

    readonly property real fraction: download && download.fraction !== undefined && download.fraction !== null
                                     ? download.fraction : NaN
    readonly property string figures: {
        Texts.language
        if (!download)
            return ""
        const done = texts.bytes(download.bytesDownloaded)
        if (download.totalBytes > 0)
            return Texts.format("downloadProgressBytes",
                                [done, texts.bytes(download.totalBytes), texts.bytes(activity.bytesPerSecond || 0)])
        return Texts.format("downloadProgressBytesPlain", [done])
    }

    objectName: "downloadNowCard"
    implicitHeight: Math.max(art.height, body.implicitHeight) + 36
    height: implicitHeight
    radius: 18
    color: Theme.raised
    border.width: 1
    border.color: Theme.strongLine

    MediaArt {
        id: art
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        height: 96
        radius: 10
        seed: card.download ? card.texts.seedOf(card.download.id) : 0
        source: card.download ? card.texts.artOf(card.download.artworkUrl) : ""
    }
    Column {
        id: body
        anchors.left: art.right
        anchors.leftMargin: 18
        anchors.right: pauseButton.left
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Eyebrow {
            anchors.left: parent.left
            text: Texts.downloadsDownloading
            dot: true
        }
        MText {
            objectName: "downloadNowTitle"
            width: parent.width
            text: card.texts.titleOf(card.download)
            textStyle: "titleMedium"
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        MText {
            objectName: "downloadNowFigures"
            width: parent.width
            text: card.figures
            textStyle: "bodyMedium"
            color: Theme.softText
            elide: Text.ElideRight
        }
        ProgressBarM {
            objectName: "downloadNowBar"
            width: parent.width
            height: 6
            value: card.fraction
            Accessible.name: card.figures
        }
    }
    RoundButton {
        id: pauseButton
        objectName: "downloadNowPause"
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        icon: "pause"
        diameter: 44
        label: Texts.downloadPause
        onActivated: card.appModel.pauseDownload(card.download.id)
    }
}
