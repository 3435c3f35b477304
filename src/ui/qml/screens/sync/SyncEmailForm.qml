import QtQuick
import Olva

// Sign-in by e-mail: the address a one-time code goes to.
FocusScope {
    id: form

    property var model
    property var status: ({})
    property bool phoneOffered: true
    readonly property bool busy: status.busy === true
    readonly property string typed: emailField.text
    readonly property bool canSend: !busy && emailField.text.trim() !== ""

    signal phoneRequested()

    function send() {
        if (canSend)
            model.syncSendCode(emailField.text.trim())
    }

    implicitHeight: column.implicitHeight
    objectName: "syncEmailForm"

    Column {
        id: column
        width: parent.width
        spacing: 18

        MTextField {
            id: emailField
            objectName: "syncEmailField"
            label: Texts.syncEmail
            placeholder: "name@example.com"
            action: "send"
            focus: true
            autofocus: true
            onSubmitted: form.send()
        }
        SyncErrorBanner { width: parent.width; status: form.status }
        Flow {
            width: parent.width
            spacing: 12
            MButton {
                objectName: "syncSendCode"
                kind: "primary"
                size: "large"
                text: form.busy ? Texts.syncSending : Texts.syncEmailCode
                enabled: form.canSend
                onActivated: form.send()
            }
            MButton {
                objectName: "syncUsePhone"
                visible: form.phoneOffered
                kind: "ghost"
                size: "large"
                text: Texts.pairPhoneTitle
                enabled: !form.busy
                onActivated: form.phoneRequested()
            }
        }
    }
}
