import QtQuick
import Olva

// A cast member as a portrait card: the profile picture (a placeholder without one), the name and
// the character.
ArtTile {
    id: card
    property var credit: ({})
    property string focusKey

    objectName: "detail-" + focusKey
    label: (Texts.language, Texts.format("personTitlesLabel", [credit.name || ""]))
    title: credit.name || ""
    seed: credit.id || 0
    source: credit.profileUrl || ""
    artHeight: width * 1.5
    caption: Column {
        spacing: 2
        MText {
            width: parent.width
            text: card.credit.name || ""
            textStyle: "label"
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        MText {
            width: parent.width
            visible: text !== ""
            text: card.credit.role || ""
            textStyle: "caption"
            color: Theme.mutedText
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
