import QtQuick
import Olva

// A rounded bar. Without a value (NaN) it runs indeterminately.
Rectangle {
    id: bar
    property real value: NaN
    property color fillColor: Theme.accent
    property color trackColor: Theme.hover
    readonly property bool indeterminate: isNaN(value)

    implicitHeight: 4
    radius: height / 2
    color: trackColor
    clip: true
    Accessible.role: Accessible.ProgressBar

    Rectangle {
        id: fill
        anchors.left: bar.indeterminate ? undefined : parent.left
        height: parent.height
        radius: parent.radius
        color: bar.fillColor
        width: bar.indeterminate ? parent.width * 0.3 : parent.width * Theme.clamp(bar.value, 0, 1)
        x: 0
        NumberAnimation on x {
            running: bar.indeterminate && bar.visible
            from: -bar.width * 0.3
            to: bar.width
            duration: 1200
            loops: Animation.Infinite
        }
    }
}
