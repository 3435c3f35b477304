import QtQuick
import Olva

// The navigation bar, then the wordmark and the disclaimer statement, centred.
FocusScope {
    id: screen
    property var model

    objectName: "aboutScreen"

    NavBar {
        id: bar
        anchors.top: parent.top
        anchors.topMargin: Theme.pagePadding(screen.height)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.gutter(screen.width)
        anchors.rightMargin: Theme.gutter(screen.width)
        model: screen.model
        title: Texts.aboutTitle
        focus: true
        onBack: screen.model.back()
    }
    PageScroll {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 680
        spacing: 28
        topMargin: Math.max(0, (height - contentHeight) / 2)

        Wordmark {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        DisclaimerStatement {
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
