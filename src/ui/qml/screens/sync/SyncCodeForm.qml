import QtQuick
import Olva

// The one-time code from the e-mail. Only digits are kept (Arabic-Indic digits count as the digits
// they are), at most ten of them.
FocusScope {
    id: form

    property var model
    property var status: ({})
    readonly property bool busy: status.busy === true
    readonly property string email: status.email || ""
    readonly property string typed: codeField.text
    readonly property bool canVerify: !busy && codeField.text.length >= 6

    function digitsOf(text) {
        let digits = ""
        for (const ch of text) {
            const c = ch.charCodeAt(0)
            if (c >= 0x30 && c <= 0x39)
                digits += ch
            else if (c >= 0x660 && c <= 0x669)
                digits += String.fromCharCode(c - 0x660 + 0x30)
            else if (c >= 0x6F0 && c <= 0x6F9)
                digits += String.fromCharCode(c - 0x6F0 + 0x30)
            if (digits.length === 10)
                break
        }
        return digits
    }

    function verify() {
        if (canVerify)
            model.syncVerifyCode(codeField.text)
    }

    implicitHeight: column.implicitHeight
    objectName: "syncCodeForm"

    Column {
        id: column
        width: parent.width
        spacing: 18

        Column {
            width: parent.width
            spacing: 8
            MText {
                width: parent.width
                text: Texts.syncCodeTitle
                textStyle: "titleLarge"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            MText {
                objectName: "syncCodeSentText"
                width: parent.width
                text: (Texts.language, Texts.format("syncCodeSent", [form.email]))
                textStyle: "body"
                color: Theme.softText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                maximumLineCount: 4
                elide: Text.ElideRight
            }
        }
        MTextField {
            id: codeField
            objectName: "syncCodeField"
            label: Texts.syncCodeHint
            placeholder: "123456"
            action: "done"
            focus: true
            autofocus: true
            onTextChanged: {
                const digits = form.digitsOf(text)
                if (digits !== text)
                    text = digits
            }
            onSubmitted: form.verify()
        }
        SyncErrorBanner { width: parent.width; status: form.status }
        MButton {
            objectName: "syncVerify"
            kind: "primary"
            size: "large"
            text: form.busy ? Texts.syncSigningIn : Texts.syncVerify
            enabled: form.canVerify
            onActivated: form.verify()
        }
        Flow {
            width: parent.width
            spacing: 12
            MButton {
                objectName: "syncResend"
                kind: "ghost"
                icon: "refresh"
                text: Texts.syncResendCode
                enabled: !form.busy && form.email !== ""
                onActivated: form.model.syncSendCode(form.email)
            }
            MButton {
                objectName: "syncChangeEmail"
                kind: "ghost"
                text: Texts.syncChangeEmail
                enabled: !form.busy
                onActivated: form.model.syncCancelCode()
            }
        }
    }
}
