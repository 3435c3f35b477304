import QtQuick
import Olva

// The bar most screens put at their top: back, the screen's title (a text, or title elements given
// as children), its trailing actions, then Home and the profile switcher. One focus group, left to
// right (mirrored right to left).
FocusScope {
    id: bar

    property var model
    property bool backEnabled: true
    property bool glass: false
    property string title
    // Trailing action elements, each followed by a 10-pixel gap.
    property list<Item> actions
    default property alias titleItems: titleHolder.data

    signal back()

    objectName: "navBar"
    implicitHeight: 44
    height: implicitHeight

    NavBackButton {
        id: backButton
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        glass: bar.glass
        enabled: bar.backEnabled
        focus: true
        onActivated: bar.back()
    }

    Item {
        id: titleHolder
        objectName: "navTitle"
        anchors.left: backButton.right
        anchors.leftMargin: 16
        anchors.right: actionRow.left
        anchors.rightMargin: actionRow.width > 0 ? 10 : 16
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        MText {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.title !== ""
            text: bar.title
            textStyle: "titleLarge"
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.Heading
        }
    }

    Row {
        id: actionRow
        anchors.right: links.visible ? links.left : parent.right
        anchors.rightMargin: links.visible && width > 0 ? 10 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        children: bar.actions
    }

    NavLinks {
        id: links
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        model: bar.model
        glass: bar.glass
    }
}
