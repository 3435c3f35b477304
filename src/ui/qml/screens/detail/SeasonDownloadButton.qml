import QtQuick
import Olva

// Downloads the episodes of the season filter: done when all are downloaded, progress while every
// one has a download, else the action that queues them.
MButton {
    id: button
    property var model
    property DownloadStatus status
    property var episodes: []
    // 0: all seasons
    property int season: 0
    property string seriesItemId
    readonly property var entries: {
        const list = status ? status.downloads : []
        return episodes.map(e => list.find(d => d.id === e.id) || null)
    }
    readonly property int done: entries.filter(d => d && d.state === "COMPLETED").length
    readonly property bool allDone: episodes.length > 0 && done === episodes.length
    readonly property bool allQueued: episodes.length > 1 && entries.every(d => d !== null)

    objectName: "detailSeasonDownload"
    visible: episodes.length > 0
    icon: allDone ? "check" : allQueued ? "clock" : "download"
    text: {
        Texts.language
        if (allDone)
            return season > 0 ? Texts.format("downloadSeasonDone", [season]) : Texts.downloadAllDone
        if (allQueued)
            return Texts.format("downloadSeasonProgress", [done, episodes.length])
        return season > 0 ? Texts.format("downloadSeason", [season]) : Texts.downloadAllEpisodes
    }
    onActivated: {
        if (allDone || allQueued)
            return
        model.downloadEpisodesByIds(seriesItemId, episodes.filter((e, i) => entries[i] === null).map(e => e.id))
    }
}
