import QtQuick
import QtQuick.Controls
import Olva

// A finished download: its artwork, title and size, how far it was watched, and play (or resume),
// start over and remove. Removing asks first and closes the sheet.
Popup {
    id: sheet

    property var download: null
    property var appModel
    property DownloadText texts
    property Item returnFocusTo

    readonly property var progress: download && appModel && appModel.downloadProgress
                                    ? appModel.downloadProgress[download.id] || null : null
    readonly property bool resumable: progress !== null && progress.canResume === true
    readonly property string meta: {
        Texts.language
        if (!download)
            return ""
        const size = texts.sizeOf(download)
        if (download.kind === "EPISODE" && download.seasonNumber !== null && download.seasonNumber !== undefined)
            return Texts.format("downloadEpisodeMeta", [download.seasonNumber, download.episodeNumber || 0, size])
        return Texts.format("downloadMovieMeta", [size])
    }

    function show(entry, from) {
        download = entry
        returnFocusTo = from || null
        open()
    }
    function play(positionMs) {
        const id = download.id
        close()
        appModel.playDownloadById(id, positionMs)
    }

    objectName: "downloadSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(620, (parent ? parent.width : 640) - 32)
    padding: 28
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: playButton.forceActiveFocus(Qt.TabFocusReason)
    onClosed: if (returnFocusTo) returnFocusTo.forceActiveFocus(Qt.TabFocusReason)

    Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle {
        color: Theme.surface
        radius: 20
        border.width: 1
        border.color: Theme.line
    }

    contentItem: Item {
        LayoutMirroring.enabled: Texts.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: Math.max(art.height, column.implicitHeight)
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.download ? sheet.download.title : ""
        // the game pad's back button closes the sheet as Escape does
        Keys.onPressed: (event) => {
            if (event.nativeScanCode === 0x0005FF02 || event.key === Qt.Key_Back) {
                event.accepted = true
                sheet.close()
            }
        }

        MediaArt {
            id: art
            anchors.left: parent.left
            width: sheet.width < 460 ? 80 : 120
            height: width * 1.5
            radius: 12
            seed: sheet.download ? sheet.texts.seedOf(sheet.download.id) : 0
            source: sheet.download ? sheet.texts.artOf(sheet.download.artworkUrl) : ""
        }
        Column {
            id: column
            anchors.left: art.right
            anchors.leftMargin: 22
            anchors.right: parent.right
            spacing: 10
            Eyebrow {
                anchors.left: parent.left
                text: Texts.downloadedEyebrow
            }
            MText {
                objectName: "downloadSheetTitle"
                width: parent.width
                text: sheet.download ? sheet.texts.titleOf(sheet.download) : ""
                textStyle: "titleLarge"
                maximumLineCount: 3
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
            MText {
                objectName: "downloadSheetMeta"
                width: parent.width
                text: sheet.meta
                textStyle: "bodyMedium"
                color: Theme.mutedText
                elide: Text.ElideRight
            }
            Column {
                width: parent.width
                visible: sheet.resumable
                spacing: 6
                ProgressBarM {
                    width: parent.width
                    value: sheet.progress ? sheet.progress.fraction : 0
                }
                MText {
                    text: (Texts.language, sheet.progress
                           ? Texts.format("minutesLeft", [Math.max(1, Math.ceil((sheet.progress.durationMs - sheet.progress.positionMs) / 60000))])
                           : "")
                    textStyle: "caption"
                    color: Theme.mutedText
                }
            }
            Item { width: 1; height: 6 }
            Flow {
                width: parent.width
                spacing: 10
                MButton {
                    id: playButton
                    objectName: "downloadSheetPlay"
                    kind: "primary"
                    icon: "play"
                    text: sheet.resumable ? Texts.resume : Texts.play
                    label: text
                    onActivated: sheet.play(-1)
                }
                MButton {
                    objectName: "downloadSheetStartOver"
                    visible: sheet.resumable
                    icon: "restart"
                    text: Texts.startOver
                    label: text
                    onActivated: sheet.play(0)
                }
                MButton {
                    objectName: "downloadSheetRemove"
                    kind: "destructive"
                    icon: "trash"
                    text: Texts.downloadRemove
                    label: text
                    onActivated: {
                        const id = sheet.download.id
                        sheet.texts.confirmRemove([id], function () { sheet.close() })
                    }
                }
            }
        }
    }
}
