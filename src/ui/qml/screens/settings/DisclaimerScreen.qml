import QtQuick
import Olva

// Shown until the viewer accepts it; accepting is the only way forward.
FocusScope {
    id: screen
    property var model

    objectName: "disclaimerScreen"

    PageScroll {
        id: page
        anchors.fill: parent
        maxContentWidth: 680
        spacing: 28
        // a fixed 32 pixels above and below, the content centred when it fits
        topMargin: Math.max(32 - verticalPadding, (height - contentHeight) / 2)

        Wordmark {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        DisclaimerStatement {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        MButton {
            objectName: "disclaimerAccept"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "primary"
            size: "large"
            icon: "check"
            text: Texts.disclaimerAccept
            focus: true
            onActivated: if (screen.model) screen.model.acceptDisclaimer()
        }
    }
}
