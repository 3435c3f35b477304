import QtQuick
import Olva

// The favourite mark on artwork: a dark square with a filled star.
Rectangle {
    width: 28
    height: 28
    radius: 8
    color: Theme.scrim
    Accessible.ignored: true

    MIcon {
        anchors.centerIn: parent
        name: "starFilled"
        size: 16
        color: Theme.warning
    }
}
