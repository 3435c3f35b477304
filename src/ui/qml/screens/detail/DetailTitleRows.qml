import QtQuick
import Olva

// Poster rows of titles in this playlist: a person's ("More from …", "More with …", ending with
// "See all") or the related feeds ("Similar Titles", "You May Also Like").
Column {
    id: titleRows
    // [{ person, crew, titles }] or [{ id, titles }]
    property var rows: []
    property real windowWidth: 1440
    readonly property real posterWidth: Theme.clamp(windowWidth / 8, 130, 190)
    signal titleChosen(string key, string itemId)
    signal personChosen(string key, int row)

    spacing: 36
    visible: rows.length > 0

    function rails() {
        const found = []
        for (let i = 0; i < repeater.count; ++i)
            if (repeater.itemAt(i))
                found.push(repeater.itemAt(i))
        return found
    }

    Repeater {
        id: repeater
        model: titleRows.rows
        delegate: DetailRail {
            id: rail
            required property var modelData
            required property int index
            readonly property var person: modelData.person || null
            readonly property string prefix: person ? "more-" + person.id + "-" : modelData.id + "-title-"
            objectName: person ? "detailPeopleRow-" + index : "detailRelated-" + modelData.id
            width: titleRows.width
            title: {
                Texts.language
                if (person)
                    return Texts.format(modelData.crew ? "moreFrom" : "moreWith", [person.name])
                return modelData.id === "similar-titles" ? Texts.similarTitles : Texts.youMayAlsoLike
            }
            // a person's row ends with "See all"
            entries: person ? modelData.titles.concat([{ seeAll: true }]) : modelData.titles
            keys: entries.map(e => rail.prefix + (e.seeAll ? "all" : e.id))
            itemWidth: titleRows.posterWidth
            itemHeight: itemWidth * 1.5 + 60
            delegate: Loader {
                id: slot
                property var entry: ({})
                property int entryIndex: 0
                readonly property string focusKey: rail.prefix + (entry.seeAll ? "all" : entry.id)
                focus: true
                sourceComponent: slot.entry.seeAll ? seeAll : poster
                Component {
                    id: poster
                    TitlePoster {
                        focus: true
                        entry: slot.entry
                        focusKey: slot.focusKey
                        onActivated: titleRows.titleChosen(focusKey, entry.id)
                    }
                }
                Component {
                    id: seeAll
                    SeeAllTile {
                        focus: true
                        width: titleRows.posterWidth
                        personName: rail.person ? rail.person.name : ""
                        focusKey: slot.focusKey
                        onActivated: titleRows.personChosen(focusKey, rail.index)
                    }
                }
            }
        }
    }
}
