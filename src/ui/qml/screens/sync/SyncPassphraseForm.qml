import QtQuick
import Olva

// The sync passphrase: created with a repetition on the account's first device, entered on every
// other one. Deriving the key takes a few seconds, shown with a spinner.
FocusScope {
    id: form

    property var model
    property var status: ({})
    property bool creating: true
    readonly property bool busy: status.busy === true
    readonly property string typed: first.text !== "" || repeat.text !== "" ? first.text + "\u0000" + repeat.text : ""
    readonly property bool mismatch: creating && repeat.text !== "" && repeat.text !== first.text
    readonly property bool canSubmit: !busy && (creating ? first.text.length >= 8 && repeat.text === first.text
                                                         : first.text !== "")

    function submit() {
        if (canSubmit)
            model.syncUnlock(first.text)
    }

    function forgot() {
        Confirm.ask({
            title: Texts.syncForgotTitle,
            body: Texts.syncForgotBody,
            confirmLabel: Texts.syncErase,
            cancelLabel: Texts.cancel,
            context: form
        }, function (confirmed) {
            if (confirmed && form.model)
                form.model.syncResetAccount()
        })
    }

    implicitHeight: column.implicitHeight
    objectName: creating ? "syncCreateForm" : "syncEnterForm"

    Column {
        id: column
        width: parent.width
        spacing: 18

        Column {
            width: parent.width
            spacing: 8
            MText {
                objectName: "syncPassphraseTitle"
                width: parent.width
                text: form.creating ? Texts.syncCreateTitle : Texts.syncEnterTitle
                textStyle: "titleLarge"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            MText {
                width: parent.width
                text: form.creating ? Texts.syncCreateHint : Texts.syncEnterHint
                textStyle: "body"
                color: Theme.softText
                wrapMode: Text.Wrap
            }
        }
        MTextField {
            id: first
            objectName: "syncPassphraseField"
            label: Texts.syncPassphrase
            hidden: true
            action: form.creating ? "next" : "done"
            focus: true
            autofocus: true
            onSubmitted: form.submit()
        }
        MTextField {
            id: repeat
            objectName: "syncRepeatField"
            visible: form.creating
            label: Texts.syncPassphraseRepeat
            hidden: true
            action: "done"
            errorText: form.mismatch ? Texts.syncPassphraseMismatch : ""
            onSubmitted: form.submit()
        }
        Row {
            visible: form.busy
            spacing: 12
            Spinner { size: 24; anchors.verticalCenter: parent.verticalCenter }
            MText {
                objectName: "syncUnlocking"
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.syncUnlocking
                textStyle: "bodyMedium"
                color: Theme.softText
            }
        }
        SyncErrorBanner { width: parent.width; status: form.status }
        Flow {
            width: parent.width
            spacing: 12
            MButton {
                objectName: "syncUnlockButton"
                kind: "primary"
                size: "large"
                icon: "lock"
                text: form.creating ? Texts.syncCreate : Texts.syncUnlock
                enabled: form.canSubmit
                onActivated: form.submit()
            }
            MButton {
                objectName: "syncForgot"
                visible: !form.creating
                kind: "ghost"
                size: "large"
                text: Texts.syncForgot
                enabled: !form.busy
                onActivated: form.forgot()
            }
        }
    }
}
