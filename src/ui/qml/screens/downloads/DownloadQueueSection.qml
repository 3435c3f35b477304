import QtQuick
import Olva

// A titled list of queue rows. Rows are kept by place, not rebuilt when the queue reports, so the
// keyboard focus stays on a row's button while the figures move.
Column {
    id: section

    property string key
    property string title
    property var rows: []
    property var appModel
    property DownloadText texts
    property var activity: ({})
    property var downloads: []
    property var pending: []

    objectName: "downloadsSection-" + key
    visible: rows.length > 0
    spacing: 10

    MText {
        width: parent.width
        text: section.title
        textStyle: "titleMedium"
        Accessible.role: Accessible.Heading
    }
    Repeater {
        model: section.rows.length
        delegate: DownloadQueueRow {
            required property int index
            readonly property var entry: section.rows[index] || ({})
            objectName: "downloadRow-" + (entry.id || "")
            width: section.width
            download: entry
            appModel: section.appModel
            texts: section.texts
            display.download: entry
            display.activity: section.activity
            display.downloads: section.downloads
            // the first pending download is next anyway
            canMoveUp: section.key === "upNext" && section.pending.length > 0 && section.pending[0].id !== entry.id
        }
    }
}
