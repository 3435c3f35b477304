import QtQuick
import Olva

// The side panel of the channel list: the preview of the shown channel, its name, a hint, and its
// guide.
Item {
    id: panel
    property var appModel
    // the channel shown: the previewed one, else the focused one
    property int shownIndex: -1
    property bool previewing: false
    readonly property var entry: appModel && shownIndex >= 0 ? (appModel.now, appModel.guideAt(shownIndex)) : ({})
    readonly property bool guideSyncing: entry.syncing === true
    // The previewed channel's stream, from the model's resolver where it has one.
    property string streamUrl
    readonly property string previewedId: previewing ? (entry.itemId || "") : ""
    onPreviewedIdChanged: {
        streamUrl = ""
        if (previewedId !== "" && appModel && typeof appModel.resolveStreamFor === "function")
            appModel.resolveStreamFor(previewedId)
    }
    Connections {
        target: panel.appModel
        ignoreUnknownSignals: true
        function onStreamResolved(itemId, url, error) {
            if (itemId === panel.previewedId)
                panel.streamUrl = url || ""
        }
    }

    objectName: "livePanel"

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
            spacing: 14
            Item {
                width: parent.width
                height: 44
                MText {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.liveTv
                    textStyle: "titleLarge"
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                MButton {
                    objectName: "refreshGuide"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: "compact"
                    kind: "ghost"
                    icon: "refresh"
                    text: Texts.refreshGuide
                    label: text
                    enabled: !panel.guideSyncing
                    onActivated: panel.appModel.refreshGuide()
                }
            }
            // The shown channel's preview, playing only while it is the previewed one.
            LivePreview {
                id: preview
                objectName: "livePreview"
                width: parent.width
                height: width * 9 / 16
                item: panel.shownIndex >= 0 && panel.appModel ? panel.appModel.browseItemAt(panel.shownIndex) : ({})
                active: panel.previewing
                streamUrl: panel.streamUrl
                nowLine: panel.entry.now && panel.entry.now.title !== undefined
                         ? (Texts.language, Texts.format("guideNow", [panel.entry.now.start, panel.entry.now.end, panel.entry.now.title])) : ""
            }
            MText {
                width: parent.width
                text: panel.entry.title || ""
                textStyle: "titleMedium"
                wrapMode: Text.Wrap
            }
            MText {
                objectName: "previewHint"
                width: parent.width
                text: panel.previewing ? Texts.previewAgainHint : Texts.previewHint
                textStyle: "caption"
                color: Theme.mutedText
                wrapMode: Text.Wrap
            }
            ChannelGuide {
                width: parent.width
                entry: panel.entry
                showHeader: false
            }
        }
    }
}
