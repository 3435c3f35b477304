import QtQuick
import QtQuick.Controls
import Olva

// The modal question Confirm.ask opens.
Popup {
    id: box

    property string title
    property string body
    property string confirmLabel
    property string cancelLabel
    property bool destructive: true
    property Component leading
    property Item returnFocusTo
    property bool confirmed: false

    signal finished(bool confirmed)

    function answer(yes) {
        confirmed = yes
        close()
    }

    objectName: "confirmDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(520, (parent ? parent.width : 560) - 32)
    padding: 28
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: cancelButton.forceActiveFocus()
    onClosed: {
        if (returnFocusTo)
            returnFocusTo.forceActiveFocus()
        finished(confirmed)
    }

    Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle {
        color: Theme.surface
        radius: 20
        border.width: 1
        border.color: Theme.line
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 } }

    contentItem: Column {
        LayoutMirroring.enabled: Texts.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0
        Accessible.role: Accessible.Dialog
        Accessible.name: box.title

        Loader {
            active: box.leading !== null
            visible: active
            sourceComponent: box.leading
        }
        Item { width: 1; height: box.leading ? 12 : 0 }
        MText {
            objectName: "confirmTitle"
            width: parent.width
            text: box.title
            textStyle: "titleLarge"
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 10 }
        MText {
            objectName: "confirmBody"
            width: parent.width
            visible: box.body !== ""
            text: box.body
            textStyle: "bodyMedium"
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 24 }
        Item {
            width: parent.width
            height: buttons.height
            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 12
                MButton {
                    id: cancelButton
                    objectName: "confirmCancel"
                    text: box.cancelLabel || Texts.cancel
                    kind: "secondary"
                    KeyNavigation.right: confirmButton
                    onActivated: box.answer(false)
                }
                MButton {
                    id: confirmButton
                    objectName: "confirmAccept"
                    text: box.confirmLabel || Texts.discard
                    kind: box.destructive ? "destructive" : "primary"
                    icon: box.destructive ? "trash" : ""
                    KeyNavigation.left: cancelButton
                    onActivated: box.answer(true)
                }
            }
        }
    }
}
