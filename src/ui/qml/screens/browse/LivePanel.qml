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
            // The preview frame. The live player goes in `previewHost` when it lands; until then
            // the frame shows the channel's logo, as the preview does before its first picture.
            Rectangle {
                id: previewFrame
                objectName: "previewFrame"
                width: parent.width
                height: width * 9 / 16
                radius: 14
                color: "#05070B"
                clip: true
                MediaArt {
                    anchors.centerIn: parent
                    width: parent.width / 3
                    height: width * 9 / 16
                    contain: true
                    source: panel.entry.artworkUrl || ""
                }
                Item {
                    id: previewHost
                    objectName: "previewHost"
                    anchors.fill: parent
                    readonly property bool active: panel.previewing
                    readonly property string itemId: panel.entry.itemId || ""
                }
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
