import QtQuick
import Olva

// The profiles could not be read: the message, and nothing to do but restart.
Item {
    property string message
    objectName: "startupErrorPage"
    StateMessage {
        anchors.centerIn: parent
        icon: "alert"
        tone: "error"
        title: parent.message
    }
}
