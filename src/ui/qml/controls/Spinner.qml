import QtQuick
import Olva

// An indeterminate ring in the accent colour.
Item {
    id: spinner
    property real size: 40
    property color color: Theme.accent
    property bool running: visible

    width: size
    height: size
    Accessible.role: Accessible.Indicator
    Accessible.name: Texts.loading

    ArcRing {
        anchors.fill: parent
        color: spinner.color
        stroke: Theme.clamp(spinner.size / 11, 3, 6)
        sweep: 270
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
