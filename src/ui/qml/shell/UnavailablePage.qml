import QtQuick
import Olva

// A screen whose playlist or title is gone: a back button and the message.
Item {
    id: page

    property var model
    property string message
    property bool goesHome: false

    objectName: "unavailablePage"

    NavBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        model: page.model
        focus: true
        onBack: {
            if (!page.model)
                return
            if (page.goesHome)
                page.model.showHome()
            else
                page.model.back()
        }
    }

    StateMessage {
        objectName: "unavailableMessage"
        anchors.centerIn: parent
        icon: "info"
        tone: "neutral"
        title: page.message
    }
}
