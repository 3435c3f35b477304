import QtQuick
import Olva

// A movie's or episode's download control beside its play actions: the state's icon and label with
// a bar while the file transfers (only the icon, with a ring, when narrow), and a cancel button
// while the download is unfinished.
Row {
    id: control
    property DownloadStatus status
    property string itemId
    property string seriesItemId: ""
    property string title
    property bool iconOnly: false
    readonly property var display: status ? status.display(itemId) : ({ icon: "download", label: "", fraction: NaN, state: "" })
    readonly property bool unfinished: display.state !== "" && display.state !== "COMPLETED"
    readonly property color toneColor: ({ success: Theme.success, error: Theme.error, warning: Theme.warning,
                                          muted: Theme.mutedText })[display.tone] || Theme.lightText

    spacing: 10

    MButton {
        id: main
        objectName: "detailDownload"
        text: control.display.label
        icon: control.display.icon
        iconOnly: control.iconOnly
        onActivated: control.status.activate(control.itemId, control.seriesItemId, control)
        ProgressBarM {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 6
            height: 3
            visible: !control.iconOnly && !isNaN(control.display.fraction)
            value: control.display.fraction
        }
        ProgressRing {
            anchors.centerIn: parent
            size: 36
            visible: control.iconOnly && !isNaN(control.display.fraction)
            value: control.display.fraction
        }
    }
    MButton {
        objectName: "detailDownloadCancel"
        visible: control.unfinished
        icon: "close"
        iconOnly: true
        text: Texts.downloadCancel
        label: control.title !== "" ? Texts.downloadCancel + ", " + control.title : Texts.downloadCancel
        onActivated: control.status.cancel(control.itemId, control)
    }
}
