import QtQuick
import Olva

// The face set chips, the faces of the chosen set on the current colour, and the eight colours.
// Choosing a face or a colour reports the pair through `chosen`; the set chips only switch what
// is shown.
Column {
    id: chooser

    property int face: 0
    property int colour: 0
    property bool robots: face < Avatars.firstAnimal
    signal chosen(int face, int colour)

    spacing: 0

    MText {
        anchors.left: parent.left
        text: Texts.avatarFace
        textStyle: "labelSmall"
        color: Theme.softText
    }
    Item { width: 1; height: 10 }
    Flow {
        width: parent.width
        spacing: 8
        MChip {
            objectName: "robotsChip"
            text: Texts.language, Texts.format("avatarThemeRobots", [])
            selected: chooser.robots
            onActivated: chooser.robots = true
        }
        MChip {
            objectName: "animalsChip"
            text: Texts.language, Texts.format("avatarThemeAnimals", [Avatars.faceCount - Avatars.firstAnimal])
            selected: !chooser.robots
            onActivated: chooser.robots = false
        }
    }
    Item { width: 1; height: 14 }
    Flow {
        objectName: "faceChoices"
        width: parent.width
        spacing: 14
        Repeater {
            model: chooser.robots ? Avatars.firstAnimal : Avatars.faceCount - Avatars.firstAnimal
            delegate: SelectableFrame {
                id: faceChoice
                required property int index
                readonly property int faceIndex: (chooser.robots ? 0 : Avatars.firstAnimal) + index
                objectName: "face" + faceIndex
                width: 76
                height: 76
                contentRadius: 14
                selected: faceIndex === chooser.face
                label: Texts.language, Avatars.faceName(faceIndex)
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                Accessible.checked: selected
                onActivated: chooser.chosen(faceIndex, chooser.colour)
                AvatarFace {
                    anchors.fill: parent
                    face: faceChoice.faceIndex
                    color: chooser.colour
                    radius: 14
                    Accessible.ignored: true
                }
            }
        }
    }
    Item { width: 1; height: 24 }
    Row {
        anchors.left: parent.left
        spacing: 8
        MText {
            text: Texts.avatarBackground
            textStyle: "labelSmall"
            color: Theme.softText
        }
        MText {
            objectName: "colourName"
            text: Texts.language, Avatars.colorName(chooser.colour)
            textStyle: "labelSmall"
            color: Theme.mutedText
        }
    }
    Item { width: 1; height: 12 }
    Flow {
        objectName: "colourChoices"
        width: parent.width
        spacing: 12
        Repeater {
            model: Avatars.colorCount
            delegate: Surface {
                id: colourChoice
                required property int index
                objectName: "colour" + index
                width: 40
                height: 40
                radius: 20
                drawsFocus: false
                hoverColor: "transparent"
                selected: index === chooser.colour
                label: Texts.language, Texts.format("avatarBackgroundNamed", [Avatars.colorName(index)])
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                Accessible.checked: selected
                onActivated: chooser.chosen(chooser.face, index)
                // the colour as the avatar drawing paints its background
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: (Avatars.svg(0, colourChoice.index).match(/<rect width="100" height="100" fill="([^"]+)"/) || [])[1]
                           || Theme.hover
                }
                MIcon {
                    anchors.centerIn: parent
                    visible: colourChoice.selected
                    name: "check"
                    size: 16
                    color: "white"
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -5
                    radius: width / 2
                    color: "transparent"
                    border.width: 3
                    border.color: "white"
                    opacity: colourChoice.activeFocus ? 1 : colourChoice.hovered ? 0.8 : 0
                    visible: opacity > 0
                }
            }
        }
    }
}
