import QtQuick

// Tells the model whether the screen inside holds unsaved input, so that Home and the profile
// switcher ask before throwing it away. Wrap the form in it and keep `dirty` true while typed
// input would be lost.
FocusScope {
    id: guard

    property var model
    property bool dirty: false
    default property alias content: holder.data

    // One key per guard in the window, stable for its life.
    readonly property string guardKey: "leaveGuard-" + guardSerial
    property int guardSerial: 0

    function register() {
        if (model && model.setLeaveGuard)
            model.setLeaveGuard(guardKey, dirty)
    }

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    onDirtyChanged: register()
    onModelChanged: register()
    Component.onCompleted: {
        guardSerial = LeaveGuardSerial.next()
        register()
    }
    Component.onDestruction: if (model && model.removeLeaveGuard) model.removeLeaveGuard(guardKey)

    Item {
        id: holder
        anchors.fill: parent
    }

    // The model empties its registry when a deep screen is left; a guard that stays on screen
    // registers again on the model's next change.
    Connections {
        target: guard.model && guard.model.changed ? guard.model : null
        function onChanged() { guard.register() }
    }
}
