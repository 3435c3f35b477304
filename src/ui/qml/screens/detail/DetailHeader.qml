import QtQuick
import Olva

// The title's poster beside its kind, title and facts line; wide windows add the tagline, the
// overview and the first three crew credits here, narrower ones show them below (DetailAbout).
// Provider and metadata texts are isolated so a title in the other reading direction keeps its own.
Item {
    id: header
    property var item: ({})
    property var meta: null
    property bool wide: true
    property real posterWidth: 200
    // the actions, progress and status lines under the facts
    default property alias below: belowColumn.data
    signal crewChosen(int index, string key)

    readonly property string kindLabel: (Texts.language, ({ MOVIE: Texts.kindMovie, SERIES: Texts.kindSeries,
                                          EPISODE: Texts.kindEpisode, LIVE: Texts.kindLive })[item.kind] || "")
    readonly property string shownTitle: meta && meta.title ? meta.title : (item.title || "")
    readonly property string factsLine: {
        Texts.language
        if (!meta)
            return item.subtitle ? header.isolate(item.subtitle) : ""
        const parts = []
        const date = meta.releaseDate || ""
        if (date.length > 7)
            parts.push(date.substring(0, 4))
        if (meta.genres && meta.genres.length > 0)
            parts.push(meta.genres.map(g => header.isolate(g)).join(" · "))
        if (meta.runtimeMinutes)
            parts.push(Texts.format("runtimeMinutes", [meta.runtimeMinutes]))
        if (meta.rating !== undefined && meta.rating !== null)
            parts.push("★ " + Number(meta.rating).toFixed(1) + " / 10")
        return parts.length > 0 ? parts.join("  ·  ") : (item.subtitle ? header.isolate(item.subtitle) : "")
    }

    function isolate(text) { return "\u2068" + text + "\u2069" }

    implicitHeight: Math.max(poster.height, info.implicitHeight)
    height: implicitHeight

    MediaArt {
        id: poster
        objectName: "detailPoster"
        anchors.left: parent.left
        width: header.posterWidth
        height: width * 1.5
        radius: 14
        seed: header.item.artSeed || 0
        source: header.meta && header.meta.posterUrl ? header.meta.posterUrl : (header.item.artworkUrl || "")
    }
    Column {
        id: info
        anchors.left: poster.right
        anchors.leftMargin: Theme.clamp(header.width * 0.03, 18, 36)
        anchors.right: parent.right
        spacing: 10

        Eyebrow {
            text: header.kindLabel
        }
        MText {
            id: titleText
            objectName: "detailTitle"
            width: parent.width
            text: header.shownTitle
            textStyle: "hero"
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        MText {
            objectName: "detailFacts"
            width: parent.width
            visible: text !== ""
            text: header.factsLine
            textStyle: "bodyMedium"
            color: Theme.softText
            wrapMode: Text.Wrap
        }
        DetailAbout {
            width: parent.width
            visible: header.wide
            item: header.item
            meta: header.meta
            crewLimit: 3
            onCrewChosen: (index, key) => header.crewChosen(index, key)
        }
        Column {
            id: belowColumn
            width: parent.width
            topPadding: 6
            spacing: 14
        }
    }
}
