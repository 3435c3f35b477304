import QtQuick
import Olva

// A channel's programmes: the guide's state, now with its progress, next, and what follows.
Column {
    id: guide
    // the map of AppModel.guideAt
    property var entry: ({})
    property bool showHeader: true
    spacing: 8

    Row {
        visible: guide.showHeader
        spacing: 12
        MediaArt {
            width: 88
            height: 50
            contain: true
            source: guide.entry.artworkUrl || ""
            radius: 6
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            MText { text: guide.entry.title || ""; textStyle: "titleMedium" }
            MText { text: Texts.selectChannelHint; textStyle: "caption"; color: Theme.mutedText }
        }
    }
    MText {
        objectName: "guideStatus"
        width: parent.width
        visible: text !== ""
        wrapMode: Text.Wrap
        textStyle: "caption"
        color: guide.entry.failure ? Theme.errorText : Theme.mutedText
        text: guide.entry.syncing ? Texts.downloadingProgrammes
            : guide.entry.stored ? ""
            : guide.entry.failure ? guide.entry.failure : Texts.noGuideCached
    }
    MText {
        objectName: "guideNow"
        width: parent.width
        wrapMode: Text.Wrap
        readonly property var now: guide.entry.now || ({})
        text: now.title !== undefined ? (Texts.language, Texts.format("guideNow", [now.start, now.end, now.title]))
                                      : Texts.guideNowMissing
    }
    ProgressBarM {
        width: parent.width
        visible: guide.entry.now && guide.entry.now.title !== undefined ? true : false
        value: guide.entry.now && guide.entry.now.fraction !== undefined ? guide.entry.now.fraction : 0
    }
    MText {
        objectName: "guideNext"
        width: parent.width
        wrapMode: Text.Wrap
        color: Theme.softText
        readonly property var next: guide.entry.next || ({})
        text: next.title !== undefined ? (Texts.language, Texts.format("guideNext", [next.start, next.title]))
                                       : Texts.guideNextMissing
    }
    Repeater {
        model: guide.entry.upcoming || []
        delegate: Row {
            required property var modelData
            spacing: 10
            MText { text: modelData.start; textStyle: "caption"; color: Theme.dimText; width: 48 }
            MText { text: modelData.title; textStyle: "bodyMedium"; color: Theme.softText; width: guide.width - 58; elide: Text.ElideRight }
        }
    }
}
