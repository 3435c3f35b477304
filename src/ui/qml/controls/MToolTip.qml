import QtQuick
import QtQuick.Controls.Basic
import Olva

// The theme's tooltip: a hover-coloured box in `labelSmall`, after half a second of hovering.
ToolTip {
    id: tip
    delay: Theme.tooltipDelayMs
    padding: 8
    contentItem: MText {
        text: tip.text
        textStyle: "labelSmall"
    }
    background: Rectangle {
        color: Theme.hover
        radius: 8
    }
}
