import QtQuick
import Olva

// The same control in each state: normal, hover, pressed, keyboard focus and disabled.
Row {
    id: stateRow
    property Component control
    property string caption
    property var names: ["normal", "hover", "pressed", "focus", "disabled"]
    spacing: 22

    MText {
        width: 120
        anchors.verticalCenter: parent.verticalCenter
        text: stateRow.caption
        textStyle: "caption"
        color: Theme.mutedText
        elide: Text.ElideRight
    }
    Repeater {
        model: stateRow.names
        Column {
            required property string modelData
            spacing: 6
            Loader {
                sourceComponent: stateRow.control
                onLoaded: {
                    item.enabled = modelData !== "disabled"
                    if (modelData !== "normal" && modelData !== "disabled")
                        item.previewState = modelData
                }
            }
            MText {
                text: modelData
                textStyle: "caption"
                color: Theme.dimText
            }
        }
    }
}
