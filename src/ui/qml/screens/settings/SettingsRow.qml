import QtQuick
import Olva

// A setting: its label, its value and a chevron. Highlighted when the value is not the default.
Surface {
    id: row

    property string text
    property string value
    property bool highlighted: false

    label: value !== "" ? text + ": " + value : text
    color: Theme.surface
    radius: 0
    padding: 16
    width: parent ? parent.width : 480
    implicitHeight: Math.max(56, Math.max(caption.implicitHeight, valueText.implicitHeight) + 2 * padding)
    height: implicitHeight

    MText {
        id: caption
        anchors.left: parent.left
        anchors.right: valueText.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        textStyle: "label"
        color: row.focusShown ? Theme.background : Theme.text
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    MText {
        id: valueText
        objectName: "settingValue"
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, parent.width * 0.5)
        horizontalAlignment: Text.AlignRight
        text: row.value
        textStyle: "bodyMedium"
        color: row.focusShown ? Theme.background : row.highlighted ? Theme.accentSoft : Theme.mutedText
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    MIcon {
        id: chevron
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: "chevronRight"
        size: 18
        color: row.focusShown ? Theme.background : Theme.dimText
    }
}
