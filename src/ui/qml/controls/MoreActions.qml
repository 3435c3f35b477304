import QtQuick
import Olva

// An overflow menu of actions ({ key, label, icon, enabled, kind, action }): nothing without
// actions, the one action as a button, else a "More" button that opens the list under it.
Item {
    id: more
    property var actions: []
    property string menuLabel: Texts.moreActions
    property bool iconOnly: false
    property string kind: "secondary"
    property string size: "normal"
    readonly property Item button: single.visible ? single : opener

    visible: actions.length > 0
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    width: implicitWidth
    height: implicitHeight

    MButton {
        id: single
        visible: more.actions.length === 1
        readonly property var action: more.actions.length === 1 ? more.actions[0] : null
        text: action ? action.label : ""
        icon: action ? action.icon || "" : ""
        kind: action && action.kind === "destructive" ? "destructive" : more.kind
        size: more.size
        iconOnly: more.iconOnly
        enabled: action !== null && action.enabled !== false
        onActivated: if (action && action.action) action.action()
    }
    MButton {
        id: opener
        visible: more.actions.length > 1
        text: more.menuLabel
        icon: "more"
        kind: more.kind
        size: more.size
        iconOnly: more.iconOnly
        onActivated: menu.openAt(opener, 0, opener.height + 8)
    }
    ActionMenu {
        id: menu
        actions: more.actions
        returnFocusTo: opener
    }
}
