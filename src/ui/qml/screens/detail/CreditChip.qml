import QtQuick
import Olva

// A crew credit: the name over the translated role; it opens the person's titles in this playlist.
Surface {
    id: chip
    property var credit: ({})
    property string focusKey

    objectName: "detail-" + focusKey
    label: (Texts.language, Texts.format("personTitlesLabel", [credit.name || ""]))
    color: Theme.raised
    radius: 12
    startPadding: 14
    endPadding: 14
    implicitHeight: 54
    implicitWidth: Math.min(260, Math.max(name.implicitWidth, role.implicitWidth) + startPadding + endPadding)
    width: implicitWidth
    height: implicitHeight

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        MText {
            id: name
            width: parent.width
            text: chip.credit.name || ""
            textStyle: "label"
            color: chip.focusShown ? Theme.background : Theme.text
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        MText {
            id: role
            width: parent.width
            text: (Texts.language, Texts.format("crewRole", [chip.credit.role || ""]))
            textStyle: "caption"
            color: chip.focusShown ? Theme.raised : Theme.mutedText
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
