import QtQuick
import Olva

// Live channels as a numbered list with the current programme. Choosing a channel previews it in
// the side panel, or opens it full screen (on a second choice, or when there is no panel).
ListView {
    id: list
    property var appModel
    property bool sidePanel: false
    // the index of the channel in the preview, -1 for none
    property int previewIndex: -1
    property int rememberedIndex: 0
    signal leaveUp()
    signal guideRequested(int index)

    readonly property real rowHeight: (sidePanel ? 76 : 88) * Theme.bodySize / 16

    objectName: "channelList"
    model: appModel ? appModel.browseList : null
    clip: true
    focus: true
    keyNavigationEnabled: true
    highlightMoveDuration: 0
    cacheBuffer: rowHeight * 6
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List
    Keys.onUpPressed: (event) => {
        if (currentIndex <= 0)
            list.leaveUp()
        else
            decrementCurrentIndex()
    }
    Component.onCompleted: {
        if (count > 0)
            currentIndex = Math.min(rememberedIndex, count - 1)
        contentY = Math.max(0, rememberedIndex * 88 - 160)
    }

    // What a choice does: preview first where the panel can show it, play on the second choice.
    function choose(index) {
        if (sidePanel && previewIndex !== index)
            previewIndex = index
        else
            appModel.selectCategoryItemAt(index)
    }

    delegate: Surface {
        id: row
        required property int index
        required property string title
        required property string artworkUrl
        required property int artSeed
        required property string numberText
        required property string nowTitle
        required property real nowFraction
        required property bool favorite
        required property string accessibleName
        objectName: "channelRow-" + index
        width: list.width
        height: list.rowHeight
        focus: ListView.isCurrentItem
        tabStop: ListView.isCurrentItem
        arrowNavigation: false
        selected: list.previewIndex === index
        color: selected ? Theme.raised : "transparent"
        label: accessibleName
        startPadding: 14
        endPadding: 8
        onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        onActivated: list.choose(index)
        readonly property color ink: focusShown ? Theme.background : Theme.text

        MediaArt {
            id: logo
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 32
            contain: true
            seed: row.artSeed
            source: row.artworkUrl
            radius: 4
        }
        Column {
            anchors.left: logo.right
            anchors.leftMargin: 14
            anchors.right: actions.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            MText {
                width: parent.width
                text: row.title
                textStyle: "titleMedium"
                color: row.ink
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
            MText {
                width: parent.width
                text: row.numberText + (row.nowTitle !== "" ? " · " + row.nowTitle : "")
                textStyle: "caption"
                color: row.focusShown ? Theme.background : Theme.mutedText
                elide: Text.ElideRight
            }
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            ProgressBarM {
                anchors.verticalCenter: parent.verticalCenter
                visible: !list.sidePanel && row.nowFraction >= 0
                width: 180
                value: Math.max(0, row.nowFraction)
            }
            RoundButton {
                visible: !list.sidePanel
                icon: "calendar"
                label: (Texts.language, Texts.format("showGuide", [row.title]))
                tabStop: false
                onActivated: list.guideRequested(row.index)
            }
            RoundButton {
                objectName: "channelFavorite-" + row.index
                icon: row.favorite ? "starFilled" : "star"
                label: (Texts.language, Texts.format("toggleFavorite", [row.title]))
                tabStop: false
                onActivated: list.appModel.toggleFavoriteAt(row.index)
            }
        }
    }
}
