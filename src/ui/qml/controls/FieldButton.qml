import QtQuick
import Olva

// A small icon button inside a text field, reached with the arrow keys from the field.
Surface {
    id: button
    property string icon

    tooltip: label
    tabStop: false
    arrowNavigation: false
    width: 34
    height: 34
    radius: 10
    MIcon {
        anchors.centerIn: parent
        name: button.icon
        size: 18
        color: button.focusShown ? Theme.background : Theme.mutedText
    }
}
