import QtQuick
import Olva

// Shown for the rest of the process when local storage cannot be opened; there is no retry.
Rectangle {
    objectName: "storageFailedPage"
    color: Theme.background

    StateMessage {
        objectName: "storageFailedMessage"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        tone: "error"
        icon: "alert"
        title: Texts.storageFailed
    }
}
