import QtQuick
import QtQuick.Layouts
import Olva

// Two buttons side by side (10 pixels apart) when there is room, stacked otherwise.
Item {
    id: decision
    default property alias buttons: grid.data
    readonly property bool sideBySide: width >= 396

    implicitWidth: 560
    implicitHeight: grid.implicitHeight
    width: parent ? Math.min(parent.width, 560) : 560

    GridLayout {
        id: grid
        width: parent.width
        columns: decision.sideBySide ? 2 : 1
        columnSpacing: 10
        rowSpacing: 10
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) {
                children[i].Layout.fillWidth = true
                children[i].Layout.preferredWidth = 1
            }
        }
    }
}
