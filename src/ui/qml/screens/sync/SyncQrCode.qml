import QtQuick
import Olva

// The pairing link as a QR code on a white rounded square, 220 × 220. Drawn again only when the
// link changes; until there is one, a spinner holds its place.
Rectangle {
    id: code

    property string link

    objectName: "syncQrCode"
    width: 220
    height: 220
    radius: 12
    color: link !== "" ? "white" : Theme.surface
    border.width: link !== "" ? 0 : 1
    border.color: Theme.line
    Accessible.role: Accessible.Graphic
    Accessible.name: Texts.pairQrLabel

    Image {
        id: image
        objectName: "syncQrImage"
        anchors.fill: parent
        visible: code.link !== ""
        source: code.link !== "" ? "image://olva-qr/" + encodeURIComponent(code.link) : ""
        // whole pixels per module, centred unscaled so that every module keeps the same size
        sourceSize: Qt.size(code.width, code.height)
        smooth: false
        mipmap: false
        cache: false
        fillMode: Image.Pad
        Accessible.ignored: true
    }
    Spinner {
        anchors.centerIn: parent
        visible: code.link === ""
        size: 36
    }
}
