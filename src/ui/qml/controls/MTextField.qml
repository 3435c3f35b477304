import QtQuick
import Olva

// A labelled single-line field. The frame takes part in focus traversal; the editor inside it
// does not. With the frame focused, Enter (or Select, or game-pad A) or typing starts editing;
// the arrow toward the line end visits the field's buttons. While editing, Up and Down leave the
// field and Enter completes: `next` moves on (straight into editing when the next control is a
// field), other actions stop editing and emit `submitted`.
FocusScope {
    id: field

    property string label
    property string placeholder
    property string hint
    property string errorText
    property string icon
    property bool inline: false
    property bool hidden: false
    property bool revealed: false
    property bool autofocus: false
    // next, done, send or search
    property string action: "next"
    property alias text: editor.text
    // lets the gallery show the focused frame without input
    property string previewState: ""
    readonly property bool isTextField: true
    readonly property bool editing: editor.activeFocus
    readonly property bool frameFocused: activeFocus && !editing && !fieldButtonFocused
    readonly property bool fieldButtonFocused: revealButton.activeFocus || clearButton.activeFocus
    readonly property bool highlighted: editing || previewState === "focus"
        || (frameFocused && InputMode.keyboardNavigation)
    readonly property var fieldButtons: [revealButton, clearButton].filter(b => b.visible)

    signal submitted()

    function startEditing(appended) {
        if (!enabled)
            return
        editor.focus = true
        editor.forceActiveFocus()
        if (appended)
            editor.insert(editor.length, appended)
        editor.cursorPosition = editor.length
    }

    function stopEditing() {
        editor.focus = false
        revealButton.focus = false
        clearButton.focus = false
        field.forceActiveFocus()
    }

    function complete() {
        if (action === "next") {
            const next = field.nextItemInFocusChain(true)
            stopEditing()
            if (next && next !== field) {
                next.forceActiveFocus(Qt.TabFocusReason)
                if (next.isTextField)
                    next.startEditing()
            }
        } else {
            stopEditing()
            submitted()
        }
    }

    activeFocusOnTab: enabled
    implicitWidth: 360
    implicitHeight: column.implicitHeight
    width: parent ? parent.width : implicitWidth
    height: implicitHeight
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.EditableText
    Accessible.name: label
    Accessible.description: errorText !== "" ? errorText : hint

    Component.onCompleted: {
        if (autofocus && !InputMode.gamepadNavigation)
            Qt.callLater(startEditing)
    }

    Keys.onPressed: (event) => {
        if (editing)
            return
        const towardEnd = LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right
        const towardStart = LayoutMirroring.enabled ? Qt.Key_Right : Qt.Key_Left
        const buttons = fieldButtons
        const at = buttons.findIndex(b => b.activeFocus)
        if (event.key === towardEnd) {
            if (at + 1 < buttons.length)
                buttons[at + 1].forceActiveFocus()
            else if (!FocusNavigator.move(field, event.key))
                return
            event.accepted = true
        } else if (event.key === towardStart && at >= 0) {
            if (at > 0)
                buttons[at - 1].forceActiveFocus()
            else
                stopEditing()
            event.accepted = true
        } else if (event.key === towardStart || event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            event.accepted = FocusNavigator.move(field, event.key)
        } else if (at < 0 && event.key !== Qt.Key_Space
                   && InputMode.isActivationKey(event.key, event.nativeScanCode)) {
            startEditing()
            event.accepted = true
        } else if (at < 0 && event.text.length > 0 && event.text.charCodeAt(0) >= 0x20
                   && event.text.charCodeAt(0) !== 0x7F
                   && !(event.modifiers & (Qt.ControlModifier | Qt.MetaModifier | Qt.AltModifier))) {
            startEditing(event.text)
            event.accepted = true
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 8

        MText {
            visible: !field.inline && field.label !== ""
            text: field.label
            textStyle: "labelSmall"
            color: Theme.softText
            Accessible.ignored: true
        }
        Rectangle {
            id: box
            width: parent.width
            height: field.inline ? 44 : 50
            radius: 12
            color: Theme.surface
            border.width: field.highlighted ? 2 : 1
            border.color: field.highlighted ? "white" : field.errorText !== "" ? Theme.error : Theme.line

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.IBeamCursor
                onPressed: field.startEditing()
            }
            MIcon {
                id: leading
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                visible: field.icon !== ""
                name: field.icon
                size: 20
                color: Theme.dimText
            }
            TextInput {
                id: editor
                anchors.left: leading.visible ? leading.right : parent.left
                anchors.leftMargin: leading.visible ? 10 : 16
                anchors.right: buttonRow.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                focus: false
                activeFocusOnTab: false
                clip: true
                color: Theme.text
                selectionColor: Theme.accentTint
                selectedTextColor: Theme.text
                cursorDelegate: Rectangle {
                    width: 2
                    color: Theme.accent
                    visible: editor.cursorVisible
                }
                font: Theme.font("body")
                horizontalAlignment: TextInput.AlignLeft
                echoMode: field.hidden && !field.revealed ? TextInput.Password : TextInput.Normal
                passwordCharacter: "•"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    | (field.hidden ? Qt.ImhSensitiveData | Qt.ImhHiddenText : 0)
                    | (field.action === "search" ? Qt.ImhPreferLowercase : 0)
                EnterKey.type: ({ next: Qt.EnterKeyNext, done: Qt.EnterKeyDone, send: Qt.EnterKeySend,
                                  search: Qt.EnterKeySearch })[field.action] || Qt.EnterKeyDefault
                Accessible.ignored: true
                onTextChanged: if (!activeFocus) cursorPosition = length

                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                        field.stopEditing()
                        FocusNavigator.move(field, event.key)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        field.complete()
                        event.accepted = true
                    } else if (event.key === Qt.Key_Escape) {
                        field.stopEditing()
                        event.accepted = true
                    }
                }

                MText {
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: editor.length === 0
                    text: field.inline ? field.label : field.placeholder
                    textStyle: "body"
                    color: Theme.dimText
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
            Row {
                id: buttonRow
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                FieldButton {
                    id: revealButton
                    visible: field.hidden && editor.length > 0
                    icon: field.revealed ? "eyeOff" : "eye"
                    label: field.revealed ? Texts.hidePassword : Texts.showPassword
                    onActivated: field.revealed = !field.revealed
                }
                FieldButton {
                    id: clearButton
                    visible: field.enabled && editor.length > 0
                    icon: "close"
                    label: Texts.clearText
                    onActivated: {
                        editor.clear()
                        if (InputMode.gamepadNavigation)
                            field.stopEditing()
                        else
                            field.startEditing()
                    }
                }
            }
        }
        Row {
            visible: field.errorText !== "" || field.hint !== ""
            width: parent.width
            spacing: 6
            MIcon {
                visible: field.errorText !== ""
                name: "alert"
                size: 16
                color: Theme.errorText
            }
            MText {
                width: parent.width - 22
                text: field.errorText !== "" ? field.errorText : field.hint
                textStyle: "caption"
                color: field.errorText !== "" ? Theme.errorText : Theme.dimText
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
    }
}
