import QtQuick

// A LeaveGuard that is dirty while the form's value (one text that sums up what is typed) differs
// from the value it was first given.
LeaveGuard {
    id: guard

    property string value
    property string initialValue
    property bool initialTaken: false

    dirty: initialTaken && value !== initialValue
    Component.onCompleted: {
        initialValue = value
        initialTaken = true
    }
}
