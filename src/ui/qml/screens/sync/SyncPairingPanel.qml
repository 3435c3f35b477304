import QtQuick
import Olva

// Sign-in from a phone that is already signed in: a QR code of the pairing link and, for a phone
// without a camera, the address and the short code. Pairing runs while this panel is shown.
FocusScope {
    id: pairing

    property var model
    property var status: ({})
    readonly property var pairingState: model && model.pairingState ? model.pairingState : ({})
    readonly property string stage: pairingState.stage || "starting"
    readonly property string link: pairingState.link || ""
    readonly property string displayCode: pairingState.displayCode || ""
    readonly property string address: pairingState.address || ""
    readonly property string notice: pairingState.notice || ""
    readonly property bool unavailable: stage === "unavailable"
    readonly property bool sideBySide: width >= 520
    readonly property string typed: emailLoader.item ? emailLoader.item.typed : ""
    property bool started: false

    signal emailRequested()

    function noticeText(notice) {
        switch (notice) {
        case "expired": return Texts.pairPhoneExpired
        case "denied": return Texts.pairPhoneCancelled
        case "failed": return Texts.pairPhoneFailed
        case "offline": return Texts.pairPhoneOffline
        default: return ""
        }
    }

    implicitHeight: unavailable ? emailLoader.implicitHeight : column.implicitHeight
    objectName: "syncPairingPanel"

    // after the first frame, so that the panel is on screen before the backend is asked
    Component.onCompleted: Qt.callLater(function () {
        if (pairing.model) {
            pairing.started = true
            pairing.model.startPairing()
        }
    })
    Component.onDestruction: if (started && model) model.stopPairing(false)

    // Without pairing on the backend, the e-mail form stands in (with no way back to the phone).
    Loader {
        id: emailLoader
        width: parent.width
        active: pairing.unavailable
        visible: active
        focus: active
        sourceComponent: SyncEmailForm {
            model: pairing.model
            status: pairing.status
            phoneOffered: false
        }
    }

    Column {
        id: column
        width: parent.width
        visible: !pairing.unavailable
        spacing: 18

        MText {
            width: parent.width
            text: Texts.pairPhoneTitle
            textStyle: "titleLarge"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }

        Grid {
            id: codeAndSteps
            width: parent.width
            columns: pairing.sideBySide ? 2 : 1
            columnSpacing: 24
            rowSpacing: 18

            SyncQrCode {
                link: pairing.link
            }

            Column {
                id: steps
                width: pairing.sideBySide ? codeAndSteps.width - 220 - codeAndSteps.columnSpacing : codeAndSteps.width
                spacing: 12

                MText {
                    width: parent.width
                    text: Texts.pairPhoneScan
                    textStyle: "bodyLarge"
                    wrapMode: Text.Wrap
                }
                MText {
                    objectName: "pairVisit"
                    width: parent.width
                    visible: pairing.address !== ""
                    text: (Texts.language, Texts.format("pairPhoneVisit", [pairing.address]))
                    textStyle: "body"
                    color: Theme.softText
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                }
                TextEdit {
                    id: userCode
                    objectName: "pairCode"
                    visible: pairing.displayCode !== ""
                    anchors.left: parent.left
                    text: pairing.displayCode
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnTab: false
                    font.family: Theme.displayFamily
                    font.pixelSize: 34
                    font.weight: Font.DemiBold
                    font.letterSpacing: 6
                    color: Theme.text
                    selectionColor: Theme.accentTint
                    Accessible.role: Accessible.StaticText
                    Accessible.name: pairing.displayCode.replace("-", "").split("").join(" ")
                }
                Row {
                    spacing: 10
                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 18
                        visible: pairing.stage !== "unavailable"
                    }
                    MText {
                        objectName: "pairWaiting"
                        anchors.verticalCenter: parent.verticalCenter
                        text: pairing.stage === "signingIn" ? Texts.pairPhoneSigningIn : Texts.pairPhoneWaiting
                        textStyle: "bodyMedium"
                        color: Theme.softText
                    }
                }
                MText {
                    objectName: "pairNotice"
                    width: parent.width
                    visible: text !== ""
                    text: (Texts.language, pairing.noticeText(pairing.notice))
                    textStyle: "bodyMedium"
                    color: Theme.warning
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                }
            }
        }

        SyncErrorBanner { width: parent.width; status: pairing.status }

        MButton {
            objectName: "pairUseEmail"
            kind: "secondary"
            text: Texts.pairUseEmail
            focus: true
            onActivated: pairing.emailRequested()
        }
    }
}
