import QtQuick
import Olva

// The tagline (two lines at most), the overview under its heading (six lines at most; the
// metadata's when it has one, else the provider's description) and a row of crew credits.
Column {
    id: about
    property var item: ({})
    property var meta: null
    property int crewLimit: 3
    signal crewChosen(int index, string key)

    readonly property string overview: meta && meta.overview && meta.overview.trim() !== "" ? meta.overview
                                                                                        : (item.description || "")
    readonly property var crew: crewList.stable

    StableValue {
        id: crewList
        value: about.meta && about.meta.crew ? about.meta.crew.slice(0, about.crewLimit) : []
    }

    spacing: 10

    MText {
        objectName: "detailTagline"
        width: parent.width
        visible: text !== ""
        text: about.meta && about.meta.tagline ? about.meta.tagline : ""
        textStyle: "bodyLarge"
        font.italic: true
        color: Theme.softText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Column {
        width: parent.width
        visible: about.overview !== ""
        spacing: 6
        MText {
            text: Texts.overview
            textStyle: "eyebrow"
            color: Theme.mutedText
            Accessible.role: Accessible.Heading
        }
        MText {
            objectName: "detailOverview"
            width: parent.width
            text: about.overview
            textStyle: "bodyMedium"
            color: Theme.lightText
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
        }
    }
    Flow {
        width: parent.width
        visible: about.crew.length > 0
        spacing: 10
        Repeater {
            model: about.crew
            delegate: CreditChip {
                required property var modelData
                required property int index
                credit: modelData
                focusKey: "crew-" + modelData.id + "-" + modelData.role
                onActivated: about.crewChosen(index, focusKey)
            }
        }
    }
}
