import QtQuick
import QtQuick.Controls
import Olva

// A side panel of choices at the window's trailing edge, 400 pixels wide and full height. `groups`
// is a function returning [{ title, choices: [{ label, detail, selected, enabled, action }] }];
// it is read again whenever what it reads changes, so the marks follow saves made elsewhere.
// Choosing runs the choice's action and closes the sheet; clicking outside closes it too.
Popup {
    id: sheet

    property string title
    property var groups: function () { return [] }
    property string footer
    property Item returnFocusTo
    readonly property var builtGroups: groups()
    readonly property bool rightToLeft: Texts.rightToLeft

    function show(title, groups, footer) {
        sheet.title = title
        sheet.groups = groups
        sheet.footer = footer || ""
        returnFocusTo = parent ? parent.Window.activeFocusItem : null
        open()
    }

    // Done, then every enabled choice, in order: the arrows move along this list only, never to
    // the screen under the sheet.
    function focusOrder() {
        const order = [doneButton]
        for (let g = 0; g < groupRepeater.count; ++g) {
            const rows = groupRepeater.itemAt(g).rows
            for (let c = 0; c < rows.count; ++c)
                if (rows.itemAt(c).enabled)
                    order.push(rows.itemAt(c))
        }
        return order
    }

    function step(from, delta) {
        const order = focusOrder()
        const at = order.indexOf(from)
        const next = order[Math.max(0, Math.min(order.length - 1, at + delta))]
        if (next)
            next.forceActiveFocus(delta < 0 ? Qt.BacktabFocusReason : Qt.TabFocusReason)
    }

    // The last choice that is selected and enabled, else the first choice.
    function initialChoice() {
        let found = null
        let first = null
        for (let g = 0; g < groupRepeater.count; ++g) {
            const rows = groupRepeater.itemAt(g).rows
            for (let c = 0; c < rows.count; ++c) {
                const row = rows.itemAt(c)
                if (!first)
                    first = row
                if (row.selected && row.enabled)
                    found = row
            }
        }
        return found || first
    }

    objectName: "choiceSheet"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(400, parent ? parent.width : 400)
    height: parent ? parent.height : 600
    x: rightToLeft ? 0 : (parent ? parent.width - width : 0)
    y: 0
    padding: 0
    Overlay.modal: Rectangle { color: Theme.scrim }
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    onOpened: {
        const row = initialChoice()
        if (row)
            row.forceActiveFocus(Qt.TabFocusReason)
    }
    onClosed: if (returnFocusTo) returnFocusTo.forceActiveFocus()

    background: Rectangle { color: Theme.surface }

    contentItem: FocusScope {
        LayoutMirroring.enabled: sheet.rightToLeft
        LayoutMirroring.childrenInherit: true

        Item {
            id: heading
            x: 24
            y: 20
            width: parent.width - 48
            height: Math.max(titleText.implicitHeight, doneButton.height)
            MText {
                id: titleText
                anchors.left: parent.left
                anchors.right: doneButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.title
                textStyle: "titleLarge"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            MButton {
                id: doneButton
                objectName: "sheetDone"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: "ghost"
                size: "compact"
                icon: "close"
                text: Texts.done
                arrowNavigation: false
                Keys.onDownPressed: sheet.step(doneButton, 1)
                onActivated: sheet.close()
            }
        }

        Flickable {
            id: list
            anchors.top: heading.bottom
            anchors.topMargin: 16
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: groupColumn.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            function ensureVisible(item) {
                const top = item.mapToItem(groupColumn, 0, 0).y
                if (top < contentY)
                    contentY = Math.max(0, top - 8)
                else if (top + item.height > contentY + height)
                    contentY = Math.min(contentHeight - height, top + item.height - height + 8)
            }

            Column {
                id: groupColumn
                x: 16
                width: parent.width - 32
                Repeater {
                    id: groupRepeater
                    model: sheet.builtGroups
                    delegate: Column {
                        required property var modelData
                        required property int index
                        readonly property alias rows: choiceRepeater
                        width: groupColumn.width
                        Item { width: 1; height: 16; visible: index > 0 && modelData.title }
                        Eyebrow {
                            visible: !!modelData.title
                            text: modelData.title || ""
                            x: 8
                            bottomPadding: 8
                        }
                        Repeater {
                            id: choiceRepeater
                            model: modelData.choices
                            delegate: ChoiceRow {
                                id: choiceRow
                                required property var modelData
                                objectName: "choice_" + modelData.label
                                text: modelData.label
                                detail: modelData.detail || ""
                                selected: modelData.selected === true
                                enabled: modelData.enabled !== false
                                arrowNavigation: false
                                Keys.onUpPressed: sheet.step(choiceRow, -1)
                                Keys.onDownPressed: sheet.step(choiceRow, 1)
                                onActiveFocusChanged: if (activeFocus) list.ensureVisible(choiceRow)
                                onActivated: {
                                    modelData.action()
                                    sheet.close()
                                }
                            }
                        }
                    }
                }
                Column {
                    visible: sheet.footer !== ""
                    width: parent.width
                    spacing: 12
                    topPadding: 12
                    Rectangle { width: parent.width; height: 1; color: Theme.line }
                    MText {
                        width: parent.width
                        text: sheet.footer
                        textStyle: "caption"
                        color: Theme.dimText
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
