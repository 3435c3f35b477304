import QtQuick
import Olva

// A titled, horizontally scrolling row of equal-width items 18 pixels apart.
Column {
    id: rail
    property string title
    property string actionText
    property alias model: list.model
    property alias delegate: list.delegate
    property real itemWidth: 180
    property real itemHeight: itemWidth * 1.5 + 40
    signal actionTriggered()

    width: parent ? parent.width : 600
    spacing: 12

    Item {
        width: parent.width
        height: Math.max(heading.implicitHeight, action.visible ? action.height : 0)
        MText {
            id: heading
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: rail.title
            textStyle: "titleLarge"
            Accessible.role: Accessible.Heading
        }
        MButton {
            id: action
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: rail.actionText !== ""
            text: rail.actionText
            kind: "ghost"
            size: "compact"
            onActivated: rail.actionTriggered()
        }
    }
    ListView {
        id: list
        // room around the items for their focus rings, inside the clip
        x: -12
        width: parent.width + 24
        height: rail.itemHeight + 24
        orientation: ListView.Horizontal
        spacing: 18
        clip: true
        leftMargin: 12
        rightMargin: 12
        topMargin: 12
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: rail.itemWidth * 4
        // mouse drags do not scroll (the wheel and touch do)
        interactive: !mouseDrag.active
        PointHandler {
            id: mouseDrag
            acceptedDevices: PointerDevice.Mouse
        }
    }
}
