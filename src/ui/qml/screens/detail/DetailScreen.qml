import QtQuick
import Olva

// One movie, series or episode: the provider's details at once, the metadata as it arrives, the
// actions, a series' episodes by season, the credits with the people rows, related titles and the
// source's notice. Before it opens a person or another title it stores the control used, and when
// it comes back that control takes focus again in the middle of the view.
FocusScope {
    id: screen
    property var model

    readonly property string widthClass: Theme.widthClassOf(width)
    readonly property bool wide: width >= 720
    readonly property var item: model && model.selectedItem ? model.selectedItem : ({})
    readonly property var view: model && model.detailView ? model.detailView : ({})
    // the metadata only when it belongs to this title
    readonly property var meta: model && model.metadata && model.metadata.itemId !== undefined
                                && model.metadata.itemId === item.id ? model.metadata : null
    readonly property bool isSeries: item.kind === "SERIES"
    readonly property bool playable: item.kind === "MOVIE" || item.kind === "EPISODE"
    readonly property var episodes: episodeList.stable
    readonly property var progress: view.progress || ({})
    readonly property var itemProgress: progress[item.id] || null
    readonly property bool resumable: playable && itemProgress !== null && itemProgress.canResume
    readonly property bool downloadable: view.downloadable === true
    readonly property string focusMemoryKey: "detail:" + (item.id || "")

    // the season filter: the opening season until the viewer picks one
    property bool seasonPicked: false
    property int pickedSeason: 0
    readonly property var seasons: {
        const counts = {}
        for (const e of episodes) {
            const s = e.seasonNumber || 1
            counts[s] = (counts[s] || 0) + 1
        }
        return Object.keys(counts).map(Number).sort((a, b) => a - b).map(s => ({ season: s, count: counts[s] }))
    }
    readonly property int season: seasonPicked ? pickedSeason
                                  : seasons.length > 1 && view.openingSeason ? view.openingSeason : 0
    readonly property var seasonEpisodes: season === 0 ? episodes : episodes.filter(e => (e.seasonNumber || 1) === season)
    readonly property var continueEpisode: {
        const id = view.continueEpisodeId
        return id ? episodes.find(e => e.id === id) || null : null
    }

    objectName: "detailScreen"
    focus: true

    function isolate(text) { return "\u2068" + text + "\u2069" }
    function clock(ms) {
        const total = Math.floor(ms / 1000)
        const h = Math.floor(total / 3600), m = Math.floor(total % 3600 / 60), s = total % 60
        const two = n => (n < 10 ? "0" : "") + n
        return h > 0 ? h + ":" + two(m) + ":" + two(s) : m + ":" + two(s)
    }
    function remember(key) {
        if (model && item.id)
            model.rememberFocus(focusMemoryKey, key)
    }

    // The actions as data; what each does is looked up when it is chosen, so a list that reads the
    // same keeps its buttons (and the focus on them).
    readonly property var actionData: {
        Texts.language
        const list = []
        if (!model || !item.id)
            return list
        if (isSeries && continueEpisode) {
            const e = continueEpisode
            const p = progress[e.id] || null
            const numbered = e.seasonNumber !== undefined && e.seasonNumber !== null
                             && e.episodeNumber !== undefined && e.episodeNumber !== null
            const code = numbered ? Texts.format("episodeCode", [e.seasonNumber, e.episodeNumber]) : ""
            const canResume = p !== null && p.canResume
            const label = canResume ? (numbered ? Texts.format("resumeEpisode", [code]) : Texts.resume)
                        : view.anyProgress ? (numbered ? Texts.format("playEpisode", [code]) : Texts.playNextEpisode)
                        : Texts.play
            list.push({ key: "continue-series", label: label, icon: "play", kind: "primary" })
        }
        if (playable) {
            if (resumable) {
                list.push({ key: "play", label: Texts.format("resumeAt", [clock(itemProgress.positionMs)]), icon: "play",
                            kind: "primary" })
                list.push({ key: "startOver", label: Texts.startOver, icon: "restart" })
            } else {
                list.push({ key: "play", label: Texts.play, icon: "play", kind: "primary" })
            }
        }
        list.push({ key: "favorite", label: view.favorite ? Texts.removeFavorite : Texts.addFavorite,
                    icon: view.favorite ? "starFilled" : "star" })
        if (downloadable && playable)
            list.push({ key: "download" })
        if (downloadable && isSeries && episodes.length > 0)
            list.push({ key: "seasonDownload" })
        if (meta && meta.trailerUrl)
            list.push({ key: "trailer", label: Texts.trailer, icon: "film" })
        if (meta && meta.sourceUrl)
            list.push({ key: "tmdb", label: Texts.informationFromTmdb, icon: "external" })
        if (item.kind === "MOVIE" || isSeries)
            list.push({ key: "refresh", label: Texts.refreshDetails, icon: "refresh",
                        enabled: !model.detailsLoading && !model.metadataLoading })
        return list
    }
    readonly property var actionList: actionStable.stable.map(a => Object.assign({ action: () => screen.perform(a.key) }, a))
    function perform(key) {
        const m = model
        switch (key) {
        case "continue-series": {
            const e = continueEpisode
            if (!e)
                return
            const p = progress[e.id] || null
            m.playEpisodeById(e.id, p !== null && p.canResume ? p.positionMs : 0)
            return
        }
        case "play":
            m.play(resumable ? itemProgress.positionMs : 0)
            return
        case "startOver":
            m.play(0)
            return
        case "favorite":
            m.toggleFavoriteById(item.id)
            return
        case "trailer":
            if (meta && meta.trailerUrl)
                Qt.openUrlExternally(meta.trailerUrl)
            return
        case "tmdb":
            if (meta && meta.sourceUrl)
                Qt.openUrlExternally(meta.sourceUrl)
            return
        case "refresh":
            if (!m.detailsLoading && !m.metadataLoading)
                m.refreshDetailsNow()
            return
        }
    }
    readonly property int shownActions: {
        const base = widthClass === "widest" ? 6 : widthClass === "wide" || widthClass === "expanded" ? 5 : 3
        return base + (actionList.some(a => a.key === "download" || a.key === "seasonDownload") ? 1 : 0)
    }

    // Focus on arrival: the control that opened the page we come back from, else the requested
    // episode, else the play action. Rows fill in as their data arrives, so this tries a few times.
    property bool arrived: false
    property int arrivalTries: 0
    function arrive() {
        if (arrived || !model || !item.id)
            return
        const key = model.rememberedFocus(focusMemoryKey)
        if (key !== "") {
            let target = null
            for (const rail of [castRail, ...peopleRows.rails(), ...relatedRows.rails()]) {
                target = rail.reveal(key)
                if (target)
                    break
            }
            if (!target)
                target = findNamed(content, "detail-" + key)
            if (!target && ++arrivalTries < 40) {
                arrivalTimer.start()
                return
            }
            model.rememberFocus(focusMemoryKey, "")
            if (target) {
                arrived = true
                target.forceActiveFocus(Qt.OtherFocusReason)
                Qt.callLater(() => centre(target))
                return
            }
            // the control is gone (the row changed): the usual focus
            arrivalTries = 0
        }
        if (view.focusEpisodeId && isSeries) {
            if (episodeSection.showEpisode(view.focusEpisodeId, true)) {
                arrived = true
                return
            }
            if (++arrivalTries < 40) {
                arrivalTimer.start()
                return
            }
            arrivalTries = 0
        }
        if (!actionRow.primary) {
            if (++arrivalTries < 40)
                arrivalTimer.start()
            return
        }
        arrived = true
        actionRow.primary.forceActiveFocus(Qt.OtherFocusReason)
    }
    function findNamed(root, name) {
        if (root.objectName === name && root.visible)
            return root
        for (const child of root.children) {
            const found = findNamed(child, name)
            if (found)
                return found
        }
        return null
    }
    function centre(target) {
        const y = target.mapToItem(page.contentItem, 0, 0).y
        const most = Math.max(0, page.contentHeight - page.height)
        page.contentY = Theme.clamp(y - (page.height - target.height) / 2, 0, most)
    }
    Timer {
        id: arrivalTimer
        interval: 50
        onTriggered: screen.arrive()
    }
    Component.onCompleted: Qt.callLater(arrive)
    onItemChanged: Qt.callLater(arrive)

    StableValue {
        id: episodeList
        value: screen.isSeries && screen.model ? screen.model.episodes : []
    }
    StableValue {
        id: actionStable
        value: screen.actionData
    }
    StableValue {
        id: crewList
        value: screen.meta ? screen.meta.crew : []
    }
    StableValue {
        id: castList
        value: screen.meta ? screen.meta.cast : []
    }
    StableValue {
        id: peopleList
        value: screen.view.peopleRows || []
    }
    StableValue {
        id: relatedList
        value: screen.view.relatedRows || []
    }
    DownloadStatus {
        id: downloadStatus
        model: screen.model
    }

    // The backdrop fades into the page behind the header.
    Item {
        id: backdrop
        width: parent.width
        height: Math.min(parent.height * 0.75, width * 0.5625)
        visible: art.source !== ""
        clip: true
        MediaArt {
            id: art
            anchors.fill: parent
            seed: screen.item.artSeed || 0
            source: screen.meta && screen.meta.backdropUrl ? screen.meta.backdropUrl : ""
            opacity: 0.4
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#660B0D13" }
                GradientStop { position: 0.55; color: "#990B0D13" }
                GradientStop { position: 1; color: Theme.background }
            }
        }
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
        glass: true
        onBack: screen.model.back()
    }

    PageScroll {
        id: page
        objectName: "detailPage"
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 36

        Item {
            id: content
            width: parent.width
            height: sections.height

            Column {
                id: sections
                width: parent.width
                spacing: 36

                DetailHeader {
                    id: header
                    width: parent.width
                    item: screen.item
                    meta: screen.meta
                    wide: screen.wide
                    posterWidth: screen.wide ? Theme.clamp(screen.width * 0.17, 150, 280)
                                             : Theme.clamp(screen.width * 0.28, 96, 150)
                    onCrewChosen: (index, key) => {
                        screen.remember(key)
                        screen.model.openCastMember(index, true)
                    }

                    DetailActions {
                        id: actionRow
                        objectName: "detailActions"
                        width: parent.width
                        entries: screen.actionList
                        shownCount: screen.shownActions
                        titleDownload: Component {
                            TitleDownloadControl {
                                status: downloadStatus
                                itemId: screen.item.id || ""
                                seriesItemId: screen.item.kind === "EPISODE" ? (screen.item.parentId || "") : ""
                                title: screen.item.title || ""
                                iconOnly: screen.widthClass === "compact"
                            }
                        }
                        seasonDownload: Component {
                            SeasonDownloadButton {
                                model: screen.model
                                status: downloadStatus
                                episodes: screen.seasonEpisodes
                                season: screen.season
                                seriesItemId: screen.item.id || ""
                                size: "large"
                            }
                        }
                    }
                    // watched so far
                    Column {
                        width: Math.min(parent.width, 420)
                        visible: screen.resumable && screen.itemProgress.durationMs > 0
                        spacing: 6
                        ProgressBarM {
                            objectName: "detailProgress"
                            width: parent.width
                            value: screen.itemProgress ? screen.itemProgress.fraction : 0
                        }
                        MText {
                            text: screen.itemProgress ? (Texts.language, Texts.format("minutesLeft",
                                      [Math.floor(Math.max(0, screen.itemProgress.durationMs - screen.itemProgress.positionMs) / 60000)])) : ""
                            textStyle: "caption"
                            color: Theme.mutedText
                        }
                    }
                    // status lines
                    MText {
                        objectName: "detailFetching"
                        width: parent.width
                        visible: screen.model !== null && screen.model.metadataLoading
                        text: Texts.fetchingTmdb
                        textStyle: "caption"
                        color: Theme.mutedText
                        wrapMode: Text.Wrap
                    }
                    MText {
                        objectName: "detailMetadataError"
                        width: parent.width
                        visible: text !== ""
                        text: screen.model && !screen.model.metadataLoading ? screen.model.metadataError : ""
                        textStyle: "caption"
                        color: Theme.warning
                        wrapMode: Text.Wrap
                    }
                    ProgressBarM {
                        width: Math.min(parent.width, 420)
                        height: 3
                        visible: screen.model !== null && screen.model.detailsLoading
                    }
                    MBanner {
                        objectName: "detailRefreshError"
                        width: Math.min(parent.width, 640)
                        visible: screen.model !== null && screen.model.detailsError !== ""
                        tone: "error"
                        title: Texts.detailsErrorTitle
                        detail: screen.model ? screen.model.detailsError : ""
                        actionText: Texts.retry
                        actionIcon: "refresh"
                        onActionTriggered: if (!screen.model.detailsLoading) screen.model.refreshDetailsNow()
                    }
                }

                DetailAbout {
                    width: parent.width
                    visible: !screen.wide
                    item: screen.item
                    meta: screen.meta
                    crewLimit: 3
                    onCrewChosen: (index, key) => {
                        screen.remember(key)
                        screen.model.openCastMember(index, true)
                    }
                }

                DetailEpisodes {
                    id: episodeSection
                    visible: screen.isSeries
                    episodes: screen.episodes
                    seasons: screen.seasons
                    season: screen.season
                    progress: screen.progress
                    status: downloadStatus
                    downloadable: screen.downloadable
                    seriesItemId: screen.item.id || ""
                    continueEpisodeId: screen.view.continueEpisodeId || ""
                    windowWidth: screen.width
                    onSeasonChosen: (season) => {
                        screen.pickedSeason = season
                        screen.seasonPicked = true
                    }
                    onEpisodeChosen: (itemId) => screen.model.selectEpisodeById(itemId)
                }

                // every crew credit
                Column {
                    width: parent.width
                    visible: crewList.stable.length > 0
                    spacing: 12
                    MText {
                        width: parent.width
                        text: Texts.keyCrew
                        textStyle: "titleLarge"
                        Accessible.role: Accessible.Heading
                    }
                    Flow {
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: crewList.stable
                            delegate: CreditChip {
                                required property var modelData
                                required property int index
                                credit: modelData
                                focusKey: "crew-" + modelData.id + "-" + modelData.role
                                onActivated: {
                                    screen.remember(focusKey)
                                    screen.model.openCastMember(index, true)
                                }
                            }
                        }
                    }
                }

                DetailRail {
                    id: castRail
                    objectName: "detailCast"
                    title: Texts.topBilledCast
                    entries: castList.stable
                    keys: entries.map(c => "cast-" + c.id)
                    itemWidth: ({ smaller: 120, standard: 144, larger: 168, largest: 196 })[screen.model ? screen.model.posterSize : ""] || 144
                    itemHeight: itemWidth * 1.5 + 60
                    delegate: PersonCard {
                        property var entry: ({})
                        property int entryIndex: 0
                        focus: true
                        credit: entry
                        focusKey: "cast-" + entry.id
                        onActivated: {
                            screen.remember(focusKey)
                            screen.model.openCastMember(entryIndex, false)
                        }
                    }
                }

                DetailTitleRows {
                    id: peopleRows
                    width: parent.width
                    rows: peopleList.stable
                    windowWidth: screen.width
                    onTitleChosen: (key, itemId) => {
                        screen.remember(key)
                        screen.model.selectDetailTitleById(itemId)
                    }
                    onPersonChosen: (key, row) => {
                        screen.remember(key)
                        screen.model.openDetailPeopleRow(row)
                    }
                }
                DetailTitleRows {
                    id: relatedRows
                    width: parent.width
                    rows: relatedList.stable
                    windowWidth: screen.width
                    onTitleChosen: (key, itemId) => {
                        screen.remember(key)
                        screen.model.selectDetailTitleById(itemId)
                    }
                }

                DetailFooter {
                    width: parent.width
                    model: screen.model
                    item: screen.item
                    meta: screen.meta
                }
            }
        }
    }
}
