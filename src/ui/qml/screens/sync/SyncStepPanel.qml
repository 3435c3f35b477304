import QtQuick
import Olva

// The panel of the current sign-in step. It starts afresh (typed texts cleared) whenever the phase,
// whether the account has a passphrase, or the address a code went to changes.
FocusScope {
    id: panel

    property var model
    property var status: ({})
    // Phone sign-in comes first; the viewer may switch to the e-mail form and back.
    property bool emailForm: false
    // Everything typed in the current step, for the leave guard.
    readonly property string typed: loader.item && loader.item.typed !== undefined ? loader.item.typed : ""

    readonly property string phase: status.phase || "signedOut"
    readonly property var passphraseExists: status.passphraseExists
    readonly property string identity: phase + "|" + String(passphraseExists) + "|"
        + (phase === "codeSent" ? (status.email || "") : "")

    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    height: implicitHeight
    objectName: "syncStepPanel"

    onIdentityChanged: {
        loader.active = false
        loader.active = true
    }

    function componentFor(phase, exists, emailForm) {
        switch (phase) {
        case "unavailable": return unavailableStep
        case "codeSent": return codeStep
        case "locked":
            return exists === true ? enterStep : exists === false ? createStep : checkingStep
        case "ready": return readyStep
        default: return emailForm ? emailStep : pairingStep
        }
    }

    Loader {
        id: loader
        width: parent.width
        focus: true
        sourceComponent: panel.componentFor(panel.phase, panel.passphraseExists, panel.emailForm)
    }

    Component {
        id: unavailableStep
        MBanner {
            focus: true
            objectName: "syncUnavailable"
            tone: "neutral"
            title: Texts.syncUnavailable
        }
    }
    Component {
        id: emailStep
        SyncEmailForm {
            focus: true
            model: panel.model
            status: panel.status
            phoneOffered: true
            onPhoneRequested: panel.emailForm = false
        }
    }
    Component {
        id: pairingStep
        SyncPairingPanel {
            focus: true
            model: panel.model
            status: panel.status
            onEmailRequested: panel.emailForm = true
        }
    }
    Component {
        id: codeStep
        SyncCodeForm {
            focus: true
            model: panel.model
            status: panel.status
        }
    }
    Component {
        id: checkingStep
        Column {
            focus: true
            spacing: 18
            Row {
                spacing: 14
                Spinner { size: 28; anchors.verticalCenter: parent.verticalCenter }
                MText {
                    objectName: "syncChecking"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.syncCheckingAccount
                    textStyle: "bodyLarge"
                    color: Theme.softText
                }
            }
            SyncErrorBanner { width: parent.width; status: panel.status }
        }
    }
    Component {
        id: createStep
        SyncPassphraseForm {
            focus: true
            model: panel.model
            status: panel.status
            creating: true
        }
    }
    Component {
        id: enterStep
        SyncPassphraseForm {
            focus: true
            model: panel.model
            status: panel.status
            creating: false
        }
    }
    Component {
        id: readyStep
        SyncReadyCard {
            focus: true
            model: panel.model
            status: panel.status
        }
    }
}
