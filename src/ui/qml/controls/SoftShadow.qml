import QtQuick

// A soft drop shadow under a rounded box: layered translucent boxes standing in for a blur.
Item {
    id: shadow
    property real radius: 12
    property real offsetY: 10
    property real blur: 24
    property real strength: 0.45

    Repeater {
        model: 6
        Rectangle {
            required property int index
            readonly property real spread: shadow.blur * (index + 1) / 12
            x: -spread
            y: shadow.offsetY - spread
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: shadow.radius + spread
            color: Qt.rgba(0, 0, 0, shadow.strength / 6)
        }
    }
}
