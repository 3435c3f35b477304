import QtQuick
import Olva

// Turning sync on and living with it: the introduction beside (or above) the panel of the current
// sign-in step. Back stays off while a step runs; typed input is only thrown away after asking.
GuardedForm {
    id: screen

    readonly property var status: model && model.syncStatus ? model.syncStatus : ({})
    readonly property bool busy: status.busy === true
    readonly property bool wide: width >= 900

    objectName: "syncScreen"
    value: panel.typed

    NavBar {
        id: bar
        anchors.top: parent.top
        anchors.topMargin: Theme.pagePadding(screen.height)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.gutter(screen.width)
        anchors.rightMargin: Theme.gutter(screen.width)
        model: screen.model
        backEnabled: !screen.busy
        onBack: screen.leave(function () { screen.model.back() })
    }

    PageScroll {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 1180

        Grid {
            id: layout
            width: parent.width
            columns: screen.wide ? 2 : 1
            columnSpacing: 48
            rowSpacing: 28
            readonly property real introWidth: screen.wide ? (width - columnSpacing) * 4 / 9 : width
            readonly property real panelWidth: screen.wide ? (width - columnSpacing) * 5 / 9 : width

            SyncIntro {
                width: layout.introWidth
            }
            SyncStepPanel {
                id: panel
                width: layout.panelWidth
                model: screen.model
                status: screen.status
                focus: true
            }
        }
    }
}
