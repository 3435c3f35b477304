import QtQuick
import Olva

// A series' downloaded episodes, by season: play them without a connection, remove one or all.
FocusScope {
    id: screen
    property var model

    readonly property string seriesKey: model ? model.offlineSeriesKey : ""
    readonly property var activity: model && model.downloadActivity ? model.downloadActivity : ({})
    readonly property var allDownloads: model && model.downloads ? model.downloads : []
    readonly property var episodes: {
        const list = allDownloads.filter(d => d.kind === "EPISODE" && d.parentId === seriesKey)
        return list.sort(function (a, b) {
            const season = (a.seasonNumber || 0) - (b.seasonNumber || 0)
            return season !== 0 ? season : (a.episodeNumber || 0) - (b.episodeNumber || 0)
        })
    }
    readonly property var finished: episodes.filter(d => d.state === "COMPLETED" && d.hasFile)
    readonly property var first: episodes.length > 0 ? episodes[0] : null
    readonly property string seriesTitle: first ? (first.seriesTitle || first.title) : ""
    readonly property var seasons: {
        const groups = []
        for (const d of episodes) {
            const number = d.seasonNumber !== null && d.seasonNumber !== undefined ? d.seasonNumber : 0
            if (groups.length === 0 || groups[groups.length - 1].season !== number)
                groups.push({ season: number, episodes: [] })
            groups[groups.length - 1].episodes.push(d)
        }
        return groups
    }
    readonly property real finishedBytes: {
        let total = 0
        for (const d of finished)
            total += d.totalBytes
        return total
    }
    readonly property bool wide: width >= 700

    objectName: "offlineSeriesScreen"

    // Once the last episode is gone there is nothing left to show.
    onEpisodesChanged: if (model && seriesKey !== "" && episodes.length === 0 && model.route === "offlineSeries") model.back()

    DownloadText {
        id: downloadText
        appModel: screen.model
        context: screen
    }

    NavBar {
        id: bar
        anchors.top: parent.top
        anchors.topMargin: Theme.pagePadding(screen.height)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.gutter(screen.width)
        anchors.rightMargin: Theme.gutter(screen.width)
        model: screen.model
        onBack: screen.model.back()
    }

    PageScroll {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 980
        spacing: 26

        Item {
            id: header
            width: parent.width
            height: Math.max(art.height, info.implicitHeight)
            MediaArt {
                id: art
                anchors.left: parent.left
                width: screen.wide ? 140 : 96
                height: width * 1.5
                radius: 12
                seed: downloadText.seedOf(screen.seriesKey)
                source: screen.first ? downloadText.artOf(screen.first.seriesArtworkUrl || screen.first.artworkUrl) : ""
            }
            Column {
                id: info
                anchors.left: art.right
                anchors.leftMargin: 24
                anchors.right: parent.right
                anchors.verticalCenter: art.verticalCenter
                spacing: 10
                Eyebrow {
                    anchors.left: parent.left
                    text: Texts.downloadedSeriesEyebrow
                    color: Theme.accent
                }
                MText {
                    objectName: "offlineSeriesTitle"
                    width: parent.width
                    text: screen.seriesTitle
                    textStyle: "headline"
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                }
                MText {
                    objectName: "offlineSeriesMeta"
                    width: parent.width
                    text: (Texts.language, Texts.format("downloadsEpisodes", [screen.finished.length]) + " · "
                           + downloadText.bytes(screen.finishedBytes))
                    textStyle: "bodyMedium"
                    color: Theme.mutedText
                }
                MButton {
                    objectName: "offlineSeriesRemoveAll"
                    anchors.left: parent.left
                    focus: true
                    kind: "destructive"
                    icon: "trash"
                    text: Texts.downloadRemoveAll
                    label: text
                    onActivated: {
                        const ids = screen.episodes.map(d => d.id)
                        Confirm.ask({ title: Texts.format("downloadRemoveAllTitle", [screen.seriesTitle]),
                                      body: Texts.downloadRemoveAllMessage, confirmLabel: Texts.remove,
                                      cancelLabel: Texts.cancel, context: screen },
                                    function (confirmed) {
                                        if (!confirmed)
                                            return
                                        screen.model.removeDownloads(ids)
                                    })
                    }
                }
            }
        }

        Repeater {
            // by place, so focus survives the list being read again
            model: screen.seasons.length
            delegate: Column {
                id: season
                required property int index
                readonly property var modelData: screen.seasons[index] || ({ season: 0, episodes: [] })
                objectName: "offlineSeason-" + modelData.season
                width: parent.width
                spacing: 10
                MText {
                    width: parent.width
                    text: (Texts.language, Texts.format("seasonEpisodesCount", [season.modelData.season,
                                                                               season.modelData.episodes.length]))
                    textStyle: "titleMedium"
                    Accessible.role: Accessible.Heading
                }
                Repeater {
                    model: season.modelData.episodes.length
                    delegate: OfflineEpisodeRow {
                        required property int index
                        readonly property var modelData: season.modelData.episodes[index] || ({})
                        objectName: "offlineEpisode-" + modelData.id
                        width: season.width
                        download: modelData
                        appModel: screen.model
                        texts: downloadText
                        progress: screen.model && screen.model.downloadProgress
                                  ? screen.model.downloadProgress[modelData.id] || null : null
                        display.download: modelData
                        display.activity: screen.activity
                        display.downloads: screen.allDownloads
                    }
                }
            }
        }
    }
}
