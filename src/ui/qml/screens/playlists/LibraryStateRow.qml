import QtQuick
import Olva

// One library of an import: its name and where it stands, with a check, a spinner or nothing.
Rectangle {
    id: row

    property string library
    // imported, importing, waiting, notStarted, cancelled, paused or failed
    property string libraryState: "waiting"

    readonly property string stateText: ({
        imported: Texts.libraryStateImported,
        importing: Texts.libraryStateImporting,
        waiting: Texts.libraryStateWaiting,
        notStarted: Texts.libraryStateNotStarted,
        cancelled: Texts.libraryStateCancelled,
        paused: Texts.libraryStatePaused,
        failed: Texts.libraryStateFailed
    })[libraryState] || ""

    width: parent ? parent.width : 480
    height: 56
    radius: 12
    color: Theme.surface
    Accessible.role: Accessible.StaticText
    Accessible.name: (Texts.libraryNames[library] || library) + ": " + stateText

    MText {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: stateRow.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: Texts.libraryNames[row.library] || row.library
        textStyle: "label"
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    Row {
        id: stateRow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        MIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.libraryState === "imported"
            name: "check"
            size: 18
            color: Theme.success
        }
        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.libraryState === "importing"
            size: 18
        }
        MText {
            objectName: "libraryState"
            anchors.verticalCenter: parent.verticalCenter
            text: row.stateText
            textStyle: "labelSmall"
            color: row.libraryState === "failed" ? Theme.errorText
                 : row.libraryState === "paused" || row.libraryState === "cancelled" ? Theme.warning
                 : row.libraryState === "imported" ? Theme.text : Theme.mutedText
            Accessible.ignored: true
        }
    }
}
