import QtQuick
import Olva

// Stands in for a screen that is not built yet: the route's name under a back button.
Item {
    id: placeholder

    property var model
    property string route
    property string title
    property bool atRoot: false

    objectName: "routePlaceholder"

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        model: placeholder.model
        backEnabled: !placeholder.atRoot
        title: placeholder.title
        focus: true
        onBack: if (placeholder.model) placeholder.model.back()
    }

    StateMessage {
        anchors.centerIn: parent
        icon: "grid"
        title: placeholder.route
    }
}
