import QtQuick
import Olva

// The root view until the application shell exists.
Rectangle {
    objectName: "placeholderRoot"
    color: Theme.background
    Text {
        anchors.centerIn: parent
        text: Texts.appName
        color: Theme.text
        font.family: Theme.displayFamily
        font.pixelSize: 48
        font.weight: Font.Bold
    }
}
