import QtQuick
import QtQuick.Controls
import Olva

// The pop-up list of an overflow menu. Each action is an object { key, label, icon, enabled,
// kind, action }; choosing a row runs its action and hands focus back to `returnFocusTo`.
Popup {
    id: menu
    property var actions: []
    property Item returnFocusTo

    // Opens under `anchor` (its start edge, or its end edge in right-to-left layout), `dy` below its top.
    function openAt(anchor, dx, dy) {
        const mirrored = anchor.LayoutMirroring.enabled
        const point = anchor.mapToItem(parent, mirrored ? anchor.width - dx - width : dx, dy)
        x = point.x
        y = point.y
        open()
    }

    parent: Overlay.overlay
    readonly property real widestRow: {
        let widest = 0
        for (let i = 0; i < rows.count; ++i)
            widest = Math.max(widest, rows.itemAt(i) ? rows.itemAt(i).implicitWidth : 0)
        return widest
    }
    width: Theme.clamp(widestRow + 2 * padding, 200, 360)
    padding: 6
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: if (returnFocusTo) returnFocusTo.forceActiveFocus()

    background: Rectangle {
        color: Theme.surface
        radius: 12
        border.width: 1
        border.color: Theme.strongLine
    }

    contentItem: Column {
        id: list
        Repeater {
            id: rows
            model: menu.actions
            Surface {
                id: row
                required property var modelData
                required property int index
                readonly property color tint: !enabled ? Theme.disabledText
                    : modelData.kind === "destructive" ? Theme.error : Theme.text
                width: list.width
                height: 44
                implicitWidth: rowContent.implicitWidth + 28
                radius: 8
                startPadding: 14
                endPadding: 14
                enabled: modelData.enabled !== false
                label: modelData.label
                focus: index === 0
                Accessible.role: Accessible.MenuItem
                onActivated: {
                    menu.close()
                    if (modelData.action)
                        modelData.action()
                }
                Row {
                    id: rowContent
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    MIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: (row.modelData.icon || "") !== ""
                        name: row.modelData.icon || ""
                        size: 18
                        color: row.focusShown ? Theme.background : row.tint
                    }
                    MText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        textStyle: "label"
                        color: row.focusShown ? Theme.background : row.tint
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
