import QtQuick
import Olva

// A series' episodes: the heading, season chips when there is more than one season, the download
// hint for Xtream playlists, then a row of the chosen season's episodes that starts at the episode
// to continue.
FocusScope {
    id: section
    property var episodes: []
    // ascending [{ season, count }]
    property var seasons: []
    // 0: all seasons
    property int season: 0
    property var progress: ({})
    property DownloadStatus status
    property bool downloadable: false
    property string seriesItemId
    property string continueEpisodeId
    property real windowWidth: 1440
    readonly property var shown: season === 0 ? episodes : episodes.filter(e => (e.seasonNumber || 1) === season)
    readonly property ListView listView: list
    signal seasonChosen(int season)
    signal episodeChosen(string itemId)

    width: parent ? parent.width : 600
    height: column.height
    Accessible.role: Accessible.Grouping
    Accessible.name: Texts.episodes

    // Scrolls to the episode, focusing it when asked; false when it is not in the row.
    function showEpisode(itemId, focusIt) {
        const index = shown.findIndex(e => e.id === itemId)
        if (index < 0)
            return false
        list.positionViewAtIndex(index, ListView.Center)
        list.currentIndex = index
        if (focusIt) {
            const cell = list.itemAtIndex(index)
            if (cell)
                cell.control.forceActiveFocus(Qt.OtherFocusReason)
        }
        return true
    }

    Column {
        id: column
        width: parent.width
        spacing: 14

        MText {
            width: parent.width
            text: Texts.episodes
            textStyle: "titleLarge"
            Accessible.role: Accessible.Heading
        }
        Flow {
            objectName: "detailSeasonChips"
            width: parent.width
            visible: section.seasons.length > 1
            spacing: 10
            MChip {
                objectName: "detailSeason-0"
                text: (Texts.language, Texts.format("allEpisodesCount", [section.episodes.length]))
                selected: section.season === 0
                onActivated: section.seasonChosen(0)
            }
            Repeater {
                model: section.seasons
                delegate: MChip {
                    required property var modelData
                    objectName: "detailSeason-" + modelData.season
                    text: (Texts.language, Texts.format("seasonEpisodesCount", [modelData.season, modelData.count]))
                    selected: section.season === modelData.season
                    onActivated: section.seasonChosen(modelData.season)
                }
            }
        }
        MText {
            width: parent.width
            visible: section.downloadable && section.episodes.length > 0
            text: Texts.downloadHint
            textStyle: "caption"
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        MText {
            objectName: "detailNoEpisodes"
            width: parent.width
            visible: section.episodes.length === 0
            text: Texts.noCachedEpisodes
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        ListView {
            id: list
            objectName: "detailEpisodeRow"
            readonly property real itemWidth: Theme.clamp(section.windowWidth / 4.2, 220, 340)
            visible: count > 0
            x: -12
            width: parent.width + 24
            height: itemWidth * 9 / 16 + 128
            orientation: ListView.Horizontal
            spacing: 18
            clip: true
            leftMargin: 12
            rightMargin: 12
            topMargin: 12
            focus: true
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: itemWidth * 4
            highlightMoveDuration: 120
            keyNavigationEnabled: false
            model: section.shown
            Accessible.role: Accessible.List
            Accessible.name: Texts.episodes
            delegate: EpisodeTile {
                required property int index
                required property var modelData
                width: list.itemWidth
                height: list.height - 24
                episode: modelData
                progress: section.progress[modelData.id] || null
                status: section.status
                downloadable: section.downloadable
                seriesItemId: section.seriesItemId
                focus: ListView.isCurrentItem
                onActiveFocusChanged: if (activeFocus) list.currentIndex = index
                onChosen: section.episodeChosen(modelData.id)
            }
            onCountChanged: if (section.continueEpisodeId !== "") section.showEpisode(section.continueEpisodeId, false)
        }
    }
}
