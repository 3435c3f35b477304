import QtQuick
import Olva

// A determinate ring on the hover colour; the value is clamped to 0..1.
Item {
    id: ring
    property real size: 24
    property real value: 0
    property color color: Theme.accent

    width: size
    height: size
    Accessible.role: Accessible.ProgressBar

    ArcRing {
        anchors.fill: parent
        color: Theme.hover
        stroke: 2.5
    }
    ArcRing {
        anchors.fill: parent
        visible: sweep > 0
        color: ring.color
        stroke: 2.5
        sweep: 360 * Theme.clamp(ring.value, 0, 1)
    }
}
