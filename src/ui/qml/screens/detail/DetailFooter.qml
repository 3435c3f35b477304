import QtQuick
import Olva

// The source's logo and notice when metadata is shown, the provider library caption, and the next
// episode when there is one.
Column {
    id: footer
    property var model
    property var item: ({})
    property var meta: null
    readonly property var next: model && model.nextEpisode && model.nextEpisode.id
                                && model.nextEpisode.id !== item.id ? model.nextEpisode : null

    spacing: 12
    bottomPadding: 12

    MButton {
        objectName: "detailNextEpisode"
        visible: footer.next !== null
        icon: "next"
        text: footer.next ? (Texts.language, Texts.format("nextEpisodeTitle", ["\u2068" + footer.next.title + "\u2069"])) : ""
        width: Math.min(implicitWidth, footer.width)
        onActivated: footer.model.playEpisodeById(footer.next.id, 0)
    }
    Row {
        width: parent.width
        visible: footer.meta !== null
        spacing: 12
        TmdbLogo {
            id: logo
            anchors.verticalCenter: parent.verticalCenter
        }
        MText {
            objectName: "detailNotice"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - logo.width - parent.spacing
            text: Texts.tmdbNotEndorsed
            textStyle: "caption"
            color: Theme.dimText
            wrapMode: Text.Wrap
        }
    }
    MText {
        width: parent.width
        text: {
            Texts.language
            const library = ({ MOVIE: "MOVIES", SERIES: "SERIES", EPISODE: "SERIES", LIVE: "LIVE" })[footer.item.kind]
            return library ? Texts.format("providerLibrary", [library]) : ""
        }
        textStyle: "caption"
        color: Theme.dimText
        wrapMode: Text.Wrap
    }
}
