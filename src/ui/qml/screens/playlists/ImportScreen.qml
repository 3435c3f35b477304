import QtQuick
import Olva

// The first import of a playlist (or a retried one), library by library. Cancel stays available
// for the whole import even though the model is busy meanwhile.
FocusScope {
    id: screen
    property var model

    readonly property var report: model && model.importProgress ? model.importProgress : ({})
    readonly property string stage: report.stage || "VALIDATING"
    readonly property string name: report.name || Texts.playlistFallbackName
    readonly property bool failed: stage === "FAILED"
    readonly property bool cancelled: failed && report.cancelled === true
    readonly property bool paused: failed && !cancelled && report.retryAt !== undefined && report.retryAt !== null
    readonly property var completed: report.completed || []
    readonly property string current: report.library || ""
    readonly property bool hasPlaylist: report.playlistId !== undefined && report.playlistId !== null
                                        && report.playlistId !== ""
    readonly property var libraries: ["LIVE", "MOVIES", "SERIES"]

    function libraryState(library) {
        if (completed.indexOf(library) >= 0)
            return "imported"
        const isCurrent = library === current
            || (current === "" && libraries.filter(l => completed.indexOf(l) < 0)[0] === library && stage !== "VALIDATING")
        if (failed)
            return isCurrent ? (cancelled ? "cancelled" : paused ? "paused" : "failed") : "notStarted"
        return isCurrent && stage === "IMPORTING" ? "importing" : "waiting"
    }

    objectName: "importScreen"

    PageScroll {
        id: page
        anchors.fill: parent
        maxContentWidth: 704
        spacing: 20
        topMargin: Math.max(0, (height - contentHeight) / 2)

        Column {
            width: parent.width
            spacing: 6
            MText {
                objectName: "importPlaylistName"
                width: parent.width
                text: screen.name
                textStyle: "titleMedium"
                color: Theme.mutedText
                elide: Text.ElideRight
            }
            MText {
                objectName: "importHeading"
                width: parent.width
                text: screen.cancelled ? Texts.syncCancelled
                    : screen.paused ? Texts.syncPaused
                    : screen.failed ? Texts.couldNotFinishSync
                    : Texts.syncingPlaylist
                textStyle: "headline"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
        }

        MBanner {
            objectName: "importBanner"
            width: parent.width
            visible: screen.failed
            tone: screen.cancelled || screen.paused ? "warning" : "error"
            title: screen.report.error || Texts.importCouldNotFinish
        }
        MText {
            objectName: "importStatus"
            width: parent.width
            visible: !screen.failed
            text: screen.stage === "VALIDATING" ? Texts.checkingAccount
                : screen.stage === "IMPORTING"
                  ? (Texts.language, Texts.format("importingLibrary", [screen.current || "LIVE"]))
                  : Texts.librariesReady
            textStyle: "bodyLarge"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
        }

        Column {
            objectName: "importLibraries"
            width: parent.width
            spacing: 8
            Repeater {
                model: screen.libraries
                delegate: LibraryStateRow {
                    required property string modelData
                    objectName: "libraryRow" + modelData
                    library: modelData
                    libraryState: screen.libraryState(modelData)
                }
            }
        }

        Column {
            width: parent.width
            spacing: 8
            visible: screen.stage !== "VALIDATING"
            ProgressBarM {
                objectName: "importProgressBar"
                width: parent.width
                height: 6
                value: screen.completed.length / 3
            }
            MText {
                objectName: "importCounts"
                width: parent.width
                text: Texts.language, Texts.format("importCounts", [screen.completed.length, 3,
                                                                   screen.report.titles || 0])
                textStyle: "bodyMedium"
                color: Theme.mutedText
                wrapMode: Text.Wrap
            }
        }

        MText {
            width: parent.width
            text: screen.failed ? Texts.playlistSavedRefreshLater : Texts.syncTakesMoment
            visible: !screen.failed || screen.hasPlaylist
            textStyle: "bodyMedium"
            color: Theme.dimText
            wrapMode: Text.Wrap
        }

        Flow {
            width: parent.width
            spacing: 12
            MButton {
                objectName: "importRetry"
                visible: screen.failed && screen.hasPlaylist
                kind: "primary"
                icon: "refresh"
                text: Texts.retry
                focus: visible
                enabled: !screen.model.busy
                onActivated: screen.model.retryImport(false)
            }
            MButton {
                objectName: "importClearRetry"
                visible: screen.failed && screen.hasPlaylist
                text: Texts.clearAndRetry
                enabled: !screen.model.busy
                onActivated: Confirm.ask({
                    title: Texts.format("clearPlaylistTitle", [screen.name]),
                    body: Texts.clearPlaylistBody,
                    confirmLabel: Texts.clearAndRetry,
                    cancelLabel: Texts.cancel,
                    destructive: false,
                    context: screen
                }, function (confirmed) {
                    if (confirmed)
                        screen.model.retryImport(true)
                })
            }
            MButton {
                objectName: "importBack"
                visible: screen.failed
                kind: screen.hasPlaylist ? "secondary" : "primary"
                text: Texts.backToPlaylists
                focus: visible && !screen.hasPlaylist
                enabled: !screen.model.busy
                onActivated: screen.model.showPlaylists()
            }
            // enabled for the whole import: it is how a slow import that keeps the model busy ends
            MButton {
                objectName: "importCancel"
                visible: !screen.failed && screen.stage === "IMPORTING" && screen.hasPlaylist
                text: Texts.cancel
                icon: "close"
                focus: visible
                onActivated: screen.model.cancelImport()
            }
        }
    }
}
