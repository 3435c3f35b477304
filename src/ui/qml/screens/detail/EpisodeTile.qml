import QtQuick
import Olva

// One episode: a 16:9 tile with its progress, its title and subtitle, "Watched" or "In progress",
// and for Xtream playlists its download control (the icon, a ring while queued or transferring)
// with a cancel button while unfinished.
Item {
    id: cell
    property var episode: ({})
    property var progress: null
    property DownloadStatus status
    property bool downloadable: false
    property string seriesItemId
    readonly property Item control: tile
    readonly property real fraction: progress && progress.positionMs > 0 ? progress.fraction : NaN
    readonly property var display: status && downloadable ? status.display(episode.id) : null
    readonly property bool unfinished: display !== null && display.state !== "" && display.state !== "COMPLETED"
    signal chosen()

    implicitHeight: tile.height + (downloadRow.visible ? downloadRow.height + 8 : 0)

    LandscapeTile {
        id: tile
        objectName: "detailEpisode-" + cell.episode.id
        width: parent.width
        focus: true
        label: cell.episode.title || ""
        title: cell.episode.title || ""
        seed: cell.episode.artSeed || 0
        source: cell.episode.artworkUrl || ""
        progress: cell.fraction
        watched: !isNaN(cell.fraction) && cell.fraction >= 0.95
        onActivated: cell.chosen()
        caption: Column {
            spacing: 2
            MText {
                width: parent.width
                text: cell.episode.title || ""
                textStyle: "label"
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            MText {
                width: parent.width
                visible: text !== ""
                text: cell.episode.subtitle || ""
                textStyle: "caption"
                color: Theme.mutedText
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            MText {
                width: parent.width
                visible: !isNaN(cell.fraction)
                text: cell.fraction >= 0.95 ? Texts.watched : Texts.inProgress
                textStyle: "caption"
                color: cell.fraction >= 0.95 ? Theme.success : Theme.accentSoft
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }
    Row {
        id: downloadRow
        anchors.top: tile.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        visible: cell.downloadable
        spacing: 8
        MButton {
            id: downloadButton
            objectName: "detailEpisodeDownload-" + cell.episode.id
            size: "compact"
            iconOnly: true
            icon: cell.display ? cell.display.icon : "download"
            text: cell.display ? cell.display.label + " · " + (cell.episode.title || "") : ""
            onActivated: cell.status.activate(cell.episode.id, cell.seriesItemId, downloadButton)
            ProgressRing {
                anchors.centerIn: parent
                size: 30
                visible: cell.display !== null && (cell.display.state === "QUEUED" || cell.display.state === "DOWNLOADING")
                value: cell.display && !isNaN(cell.display.fraction) ? cell.display.fraction : 0
            }
        }
        MButton {
            objectName: "detailEpisodeCancel-" + cell.episode.id
            visible: cell.unfinished
            size: "compact"
            iconOnly: true
            icon: "close"
            text: Texts.downloadCancel + ", " + (cell.episode.title || "")
            onActivated: cell.status.cancel(cell.episode.id, downloadButton)
        }
        MText {
            anchors.verticalCenter: parent.verticalCenter
            visible: cell.display !== null && cell.display.state !== ""
            width: Math.max(0, cell.width - downloadButton.width * 2 - 16)
            text: cell.display ? cell.display.label : ""
            textStyle: "caption"
            color: Theme.mutedText
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
