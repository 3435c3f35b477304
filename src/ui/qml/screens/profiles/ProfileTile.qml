import QtQuick
import Olva

// One choice of the profile picker: a picture of `size` with a white ring 6 pixels outside it
// (full when focused, faint when hovered) and a one-line label below.
Surface {
    id: tile

    property string text
    property real size: 160
    // the picture, drawn at `size` × `size`
    property Component picture

    label: text
    color: "transparent"
    hoverColor: "transparent"
    drawsFocus: false
    radius: 22
    width: size
    implicitHeight: size + 12 + caption.height
    height: implicitHeight

    readonly property bool lit: activeFocus || hovered

    Loader {
        id: pictureLoader
        width: tile.size
        height: tile.size
        sourceComponent: tile.picture
    }
    Rectangle {
        x: -6
        y: -6
        width: tile.size + 12
        height: tile.size + 12
        radius: 28
        color: "transparent"
        border.width: 3
        border.color: "white"
        opacity: tile.activeFocus ? 1 : tile.hovered ? 0.85 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.focusOutMs } }
    }
    MText {
        id: caption
        y: tile.size + 12
        width: tile.size
        horizontalAlignment: Text.AlignHCenter
        text: tile.text
        textStyle: "titleMedium"
        color: tile.lit ? Theme.text : Theme.mutedText
        // a longer label first gives up a little size, and only then its end
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }
}
