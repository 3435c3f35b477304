import QtQuick
import Olva

// Everything downloaded or on its way, shared by every profile: finished movies and series as
// posters, and the queue with the transfer under way, what comes next and what needs attention.
// Shows the space the downloads take on this computer.
FocusScope {
    id: screen
    property var model

    readonly property var downloads: model && model.downloads ? model.downloads : []
    readonly property var activity: model && model.downloadActivity ? model.downloadActivity : ({})
    readonly property string tab: model && model.downloadTab ? model.downloadTab : "movies"
    readonly property bool compact: width < 900

    readonly property var pending: downloads.filter(d => d.state === "QUEUED" || d.state === "DOWNLOADING")
    readonly property var current: {
        if (!activity.downloadId)
            return null
        for (const d of pending)
            if (d.id === activity.downloadId)
                return d
        return null
    }
    readonly property var upNext: pending.filter(d => !current || d.id !== current.id)
    readonly property var attention: downloads.filter(d => d.state === "PAUSED" || d.state === "FAILED")
    readonly property var movieEntries: {
        const entries = []
        for (const d of downloads)
            if (d.kind === "MOVIE" && d.state === "COMPLETED" && d.hasFile)
                entries.push({ key: d.id, download: d, title: d.title, artworkUrl: downloadText.artOf(d.artworkUrl),
                               seed: downloadText.seedOf(d.id), meta: downloadText.sizeOf(d), status: "" })
        return entries
    }
    readonly property var seriesEntries: {
        Texts.language
        const progress = model && model.downloadProgress ? model.downloadProgress : ({})
        const groups = {}
        const order = []
        for (const d of downloads) {
            if (d.kind !== "EPISODE" || !d.parentId)
                continue
            let group = groups[d.parentId]
            if (!group) {
                group = groups[d.parentId] = { key: d.parentId, title: d.seriesTitle || d.title,
                                               artworkUrl: downloadText.artOf(d.seriesArtworkUrl || d.artworkUrl),
                                               seed: downloadText.seedOf(d.parentId), done: 0, bytes: 0,
                                               pending: 0, watched: 0 }
                order.push(group)
            }
            if (d.state === "COMPLETED" && d.hasFile) {
                ++group.done
                group.bytes += d.totalBytes
                if (progress[d.id] && progress[d.id].watched)
                    ++group.watched
            } else if (d.state === "QUEUED" || d.state === "DOWNLOADING") {
                ++group.pending
            }
        }
        const entries = []
        for (const g of order) {
            if (g.done === 0)
                continue
            const status = g.pending > 0 ? Texts.format("downloadsSeriesPending", [g.pending])
                         : g.watched === g.done ? Texts.downloadsSeriesWatched : Texts.downloadsSeriesReady
            entries.push({ key: g.key, title: g.title, artworkUrl: g.artworkUrl, seed: g.seed,
                           meta: Texts.format("downloadsEpisodes", [g.done]) + " · " + downloadText.bytes(g.bytes),
                           status: status,
                           statusColor: g.pending > 0 ? Theme.warning : g.watched === g.done ? Theme.mutedText
                                                                                              : Theme.success })
        }
        return entries
    }
    readonly property string storageText: (Texts.language, model
        ? Texts.format("downloadsStorage", [model.formatBytes(model.downloadsUsedBytes)]) : "")

    objectName: "downloadsScreen"

    DownloadText {
        id: downloadText
        appModel: screen.model
        context: screen
    }
    DownloadSheet {
        id: sheet
        appModel: screen.model
        texts: downloadText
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
        id: page
        objectName: "downloadsPage"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 22

        ScreenHeader {
            title: Texts.downloads
            supporting: Texts.downloadsSubtitle
        }

        Flow {
            id: tabsLine
            width: parent.width
            spacing: 18
            Row {
                id: tabs
                spacing: 6
                Accessible.role: Accessible.PageTabList
                Repeater {
                    model: ["movies", "series", "queue"]
                    delegate: MTab {
                        required property string modelData
                        objectName: "downloadsTab-" + modelData
                        focus: screen.tab === modelData
                        selected: screen.tab === modelData
                        text: modelData === "movies" ? Texts.downloadsTabMovies
                            : modelData === "series" ? Texts.downloadsTabSeries
                            : screen.pending.length > 0 ? Texts.downloadsTabQueue + "  " + screen.pending.length
                            : Texts.downloadsTabQueue
                        label: text
                        onActivated: screen.model.selectDownloadTab(modelData)
                    }
                }
            }
            Row {
                height: tabs.height
                spacing: 8
                MIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "download"
                    size: 16
                    color: Theme.dimText
                }
                MText {
                    objectName: "downloadsStorage"
                    anchors.verticalCenter: parent.verticalCenter
                    text: screen.storageText
                    textStyle: "caption"
                    color: Theme.mutedText
                }
            }
        }

        // Movies
        DownloadTileGrid {
            objectName: "downloadsMovies"
            visible: screen.tab === "movies" && entries.length > 0
            namePrefix: "downloadMovie"
            entries: screen.movieEntries
            onChosen: (entry) => sheet.show(entry.download, screen.Window.activeFocusItem)
        }
        StateMessage {
            objectName: "downloadsEmptyMovies"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.tab === "movies" && screen.movieEntries.length === 0
            icon: "film"
            title: Texts.downloadsEmptyMovies
            body: Texts.downloadsEmptyMoviesHint
        }

        // Series
        DownloadTileGrid {
            objectName: "downloadsSeries"
            visible: screen.tab === "series" && entries.length > 0
            namePrefix: "downloadSeries"
            entries: screen.seriesEntries
            onChosen: (entry) => screen.model.openOfflineSeries(entry.key)
        }
        StateMessage {
            objectName: "downloadsEmptySeries"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.tab === "series" && screen.seriesEntries.length === 0
            icon: "tv"
            title: Texts.downloadsEmptySeries
            body: Texts.downloadsEmptySeriesHint
        }

        // Queue
        DownloadQueuePane {
            objectName: "downloadsQueue"
            visible: screen.tab === "queue"
            width: parent.width
            appModel: screen.model
            texts: downloadText
            downloads: screen.downloads
            activity: screen.activity
            pending: screen.pending
            current: screen.current
            upNext: screen.upNext
            attention: screen.attention
        }
    }
}
