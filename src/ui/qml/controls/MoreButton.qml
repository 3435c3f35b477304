import QtQuick
import Olva

// The small round "more" button on artwork; it opens its menu at its own position.
Surface {
    id: button
    property string title
    property var actions: []

    label: Texts.format("moreOptions", [title])
    tooltip: label
    width: 36
    height: 36
    radius: 18
    color: Theme.scrim
    hoverColor: Theme.line
    onActivated: menu.openAt(button, 0, button.height + 8)

    MIcon {
        anchors.centerIn: parent
        name: "more"
        size: 18
        color: button.focusShown ? Theme.background : "white"
    }
    ActionMenu {
        id: menu
        actions: button.actions
        returnFocusTo: button
    }
}
