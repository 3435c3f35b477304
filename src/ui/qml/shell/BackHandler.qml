import QtQuick

// A layer of a screen that wants back for itself (an open panel, sheet or step). Either wrap the
// layer's content in it, or put it inside the layer as a child without content; while `enabled`,
// back pressed with the focus inside the layer calls `back()` instead of leaving the screen. An
// inner enabled handler gets back before an outer one.
//
// `enabled` here only says whether the handler takes back: the content inside stays usable
// whatever its value.
Item {
    id: handler

    // Shadows Item.enabled on purpose: a closed handler must not disable what it wraps.
    property bool enabled: true
    readonly property bool isBackHandler: true
    default property alias content: holder.data

    signal back()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
}
