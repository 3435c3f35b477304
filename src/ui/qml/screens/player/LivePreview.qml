import QtQuick
import Olva
import Olva.Playback

// A small picture of the focused live channel: the logo until the first frame, then the stream; a
// dropped stream is retried a few times before the preview gives up. Now / next come from the host.
Rectangle {
    id: preview

    property var item: ({})
    property string streamUrl
    property bool active: true
    // The guide's current and next programme lines, already worded by the host ("" when unknown).
    property string nowLine
    property string nextLine
    readonly property alias controller: controller

    objectName: "livePreview"
    implicitWidth: 480
    implicitHeight: width * 9 / 16
    radius: 14
    color: "#05070B"
    clip: true

    LivePreviewController {
        id: controller
        item: preview.item || ({})
        streamUrl: preview.streamUrl
        active: preview.active && preview.visible
    }

    Image {
        anchors.centerIn: parent
        width: parent.width / 3
        height: width * 9 / 16
        fillMode: Image.PreserveAspectFit
        source: (preview.item || {}).artworkUrl || ""
        asynchronous: true
    }
    VideoView {
        anchors.fill: parent
        session: controller.session
        opacity: controller.hasPlayed && controller.state !== "failed" ? 1 : 0
        Accessible.ignored: true
    }
    Spinner {
        anchors.centerIn: parent
        size: 36
        color: "white"
        visible: controller.state === "loading"
    }
    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 4
        visible: controller.state !== "failed" && (preview.nowLine !== "" || preview.nextLine !== "")
        MText {
            width: parent.width
            text: preview.nowLine
            visible: text !== ""
            textStyle: "labelSmall"
            color: "white"
            elide: Text.ElideRight
            style: Text.Outline
            styleColor: "#99000000"
        }
        MText {
            width: parent.width
            text: preview.nextLine
            visible: text !== ""
            textStyle: "caption"
            color: Theme.softText
            elide: Text.ElideRight
            style: Text.Outline
            styleColor: "#99000000"
        }
    }
    Rectangle {
        objectName: "previewFailed"
        visible: controller.state === "failed"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: failedText.implicitHeight + 12
        radius: 8
        color: "#B3000000"
        MText {
            id: failedText
            anchors.centerIn: parent
            width: parent.width - 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: "caption"
            color: "white"
            text: Texts.previewFailed
        }
    }
}
