import QtQuick
import Olva

// Shown for the rest of the process when local storage cannot be opened; there is no retry.
Rectangle {
    objectName: "storageFailedPage"
    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 16

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u26A0"
            color: Theme.error
            font.pixelSize: 40
            Accessible.ignored: true
        }
        Text {
            objectName: "storageFailedMessage"
            width: parent.width
            text: Texts.storageFailed
            color: Theme.error
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodySize
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
