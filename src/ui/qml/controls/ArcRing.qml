import QtQuick
import QtQuick.Shapes

// A circular arc inside the item, used by the spinner and the progress ring.
Shape {
    id: arc
    property color color: "white"
    property real stroke: 3
    property real startAngle: -90
    property real sweep: 360

    antialiasing: true
    ShapePath {
        strokeColor: arc.color
        strokeWidth: arc.stroke
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        PathAngleArc {
            centerX: arc.width / 2
            centerY: arc.height / 2
            radiusX: (arc.width - arc.stroke) / 2
            radiusY: (arc.height - arc.stroke) / 2
            startAngle: arc.startAngle
            sweepAngle: arc.sweep
        }
    }
}
