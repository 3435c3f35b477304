import QtQuick
import Olva

// A small text tag.
Rectangle {
    property alias text: label.text
    property alias textColor: label.color

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: 6
    color: Theme.hover

    MText {
        id: label
        anchors.centerIn: parent
        textStyle: "labelSmall"
        color: Theme.softText
    }
}
