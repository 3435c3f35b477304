import QtQuick
import Olva

// Searches the active playlist as the viewer types: people from the metadata service, categories,
// movies and series with why they matched, and channels. The field is never rewritten from the
// model while it is edited, so no keystroke or caret position is lost; the model lets the newest
// query's answers win. Coming back from a result focuses it again.
FocusScope {
    id: screen
    property var model
    readonly property var page: model ? model.searchPage : ({})
    readonly property string widthClass: Theme.widthClassOf(width)
    readonly property string playlistName: page.playlistName || ""
    readonly property string query: page.query || ""
    readonly property bool queryEmpty: query.trim() === ""
    readonly property real sizeScale: ({ SMALLER: 0.85, DEFAULT: 1.0, LARGER: 1.2, LARGEST: 1.4 })[
                                          model && model.posterSize ? model.posterSize : "DEFAULT"] || 1.0

    // What the rails show. Rebuilt only when the results themselves change, so a keystroke whose
    // answer is still on its way leaves the rails (and the focus inside them) alone.
    property var results: ({ categories: [], movies: [], series: [], live: [] })
    property string resultsKey: ""
    property var people: []
    property string peopleKey: ""
    // The result to focus again once results are shown ("" for none).
    property string pendingFocus: model ? model.focusKey("search") : ""

    readonly property bool anyResults: results.categories.length + results.movies.length
                                       + results.series.length + results.live.length > 0
    readonly property bool peopleApplies: page.peopleApplies === true
    readonly property bool peopleSettledEmpty: !peopleApplies
        || (page.peopleBusy !== true && page.peopleError !== true && people.length === 0)
    readonly property bool noResults: !queryEmpty && page.resultsCurrent === true && !anyResults && peopleSettledEmpty

    objectName: "searchScreen"
    focus: true

    function iso(text) { return "\u2068" + text + "\u2069" }
    function keyOfList(list, ids) { return list.map(e => e.id).join(",") + "|" + (ids || "") }

    function takePage() {
        const p = page
        if (!p || p.query === undefined)
            return
        // the field pushes every edit at once, so a difference is a query set from elsewhere
        if (p.query !== field.text)
            field.text = p.query
        if (String(p.query).trim() === "") {
            results = { categories: [], movies: [], series: [], live: [] }
            resultsKey = ""
        } else if (p.resultsQuery !== undefined) {
            const key = p.resultsQuery + "#" + keyOfList(p.categories) + "#" + keyOfList(p.movies)
                        + "#" + keyOfList(p.series) + "#" + keyOfList(p.live)
            if (key !== resultsKey) {
                resultsKey = key
                results = { categories: p.categories, movies: p.movies, series: p.series, live: p.live }
            }
        }
        const shownPeople = p.peopleApplies ? (p.people || []) : []
        const pk = keyOfList(shownPeople)
        if (pk !== peopleKey) {
            peopleKey = pk
            people = shownPeople.map(person => ({
                id: person.id, title: person.name, artworkUrl: person.profileUrl, artSeed: person.id,
                department: person.department, knownFor: person.knownFor
            }))
        }
        Qt.callLater(restoreFocus)
    }
    onPageChanged: takePage()
    Component.onCompleted: {
        field.text = model ? model.searchQuery : ""
        takePage()
        if (pendingFocus === "")
            field.startEditing()
    }

    function remember(key) {
        if (screen.model)
            screen.model.setFocusKey("search", key)
    }
    function restoreFocus() {
        if (pendingFocus === "")
            return
        const key = pendingFocus
        for (const rail of [peopleRail, movieRail, seriesRail, channelRail]) {
            if (rail.visible && rail.focusKey(key)) {
                pendingFocus = ""
                remember("")
                centre(rail)
                return
            }
        }
        for (let i = 0; i < chipRepeater.count; ++i) {
            const chip = chipRepeater.itemAt(i)
            if (chip && chip.focusKey === key) {
                pendingFocus = ""
                remember("")
                chip.forceActiveFocus(Qt.TabFocusReason)
                centre(chip)
                return
            }
        }
        // once the current query's results are in and it is not among them, the field takes over
        if (page.resultsCurrent === true && (!peopleApplies || page.peopleBusy !== true)) {
            pendingFocus = ""
            remember("")
            field.startEditing()
        }
    }
    // The restored result sits in the middle of the view.
    function centre(item) {
        const y = item.mapToItem(scroll.contentItem, 0, 0).y
        scroll.contentY = Math.max(0, Math.min(scroll.contentHeight - scroll.height, y + item.height / 2 - scroll.height / 2))
    }

    function openTitle(entry, key) {
        remember(key)
        screen.model.openSearchItemById(entry.id)
    }
    function reasonText(entry) {
        const value = iso(entry.reasonEntry || "")
        switch (entry.reasonField) {
        case "genre": return (Texts.language, Texts.format("searchGenre", [value]))
        case "cast": return (Texts.language, Texts.format("searchWith", [value]))
        case "director": return (Texts.language, Texts.format("searchDirectedBy", [value]))
        }
        return ""
    }
    function personCaption(entry) {
        const parts = []
        if (entry.department)
            parts.push(Texts.format("personDepartment", [entry.department]))
        if (entry.knownFor && entry.knownFor.length > 0)
            parts.push(iso(entry.knownFor[0]))
        return parts.join(" · ")
    }
    function shortened(text, limit) {
        return text.length > limit ? text.substring(0, limit - 1) + "…" : text
    }

    // Escape in the empty field leaves the screen at once; with text it first leaves the field.
    Shortcut {
        sequence: "Esc"
        enabled: field.editing && field.text.length === 0
        onActivated: screen.model.back()
    }

    // Typing anywhere on the screen goes on in the field.
    Keys.onPressed: (event) => {
        if (field.editing || event.text.length === 0 || event.text.charCodeAt(0) < 0x20
                || event.text.charCodeAt(0) === 0x7F
                || (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier | Qt.AltModifier)))
            return
        field.forceActiveFocus(Qt.TabFocusReason)
        field.startEditing(event.text)
        scroll.contentY = 0
        event.accepted = true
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
        title: screen.playlistName
        onBack: screen.model.back()
    }

    Column {
        id: top
        anchors.top: bar.bottom
        anchors.topMargin: 12
        x: Theme.gutter(screen.width)
        width: screen.width - 2 * x
        spacing: 12
        MText {
            id: heading
            width: parent.width
            text: Texts.search
            textStyle: "headline"
            Accessible.role: Accessible.Heading
        }
        MTextField {
            id: field
            objectName: "searchField"
            width: Math.min(parent.width, 760)
            inline: true
            icon: "search"
            action: "search"
            label: Texts.search
            placeholder: Texts.searchPlaceholder
            onTextChanged: if (screen.model && text !== screen.model.searchQuery) screen.model.setSearchQuery(text)
            // Enter goes down to the results
            onSubmitted: FocusNavigator.move(field, Qt.Key_Down)
        }
    }

    PageScroll {
        id: scroll
        objectName: "searchResults"
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 100000
        spacing: 28

        StateMessage {
            objectName: "searchHint"
            visible: screen.queryEmpty
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "search"
            title: (Texts.language, Texts.format("searchHint", [screen.iso(screen.playlistName)]))
        }
        StateMessage {
            objectName: "searchNoResults"
            visible: screen.noResults
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "search"
            title: (Texts.language, Texts.format("searchNoResults", [screen.iso(screen.shortened(screen.query, 120)),
                                                                   screen.iso(screen.playlistName)]))
            body: Texts.searchNoResultsHint
        }

        // People.
        Column {
            objectName: "searchPeopleSection"
            width: parent.width
            spacing: 12
            visible: !screen.queryEmpty && screen.peopleApplies
                     && (screen.people.length > 0 || page.peopleBusy === true || page.peopleError === true)
            SearchRail {
                id: peopleRail
                objectName: "searchPeopleRail"
                namePrefix: "searchPerson"
                kind: "person"
                title: Texts.searchPeople
                entries: screen.people
                windowWidth: screen.width
                sizeScale: screen.sizeScale
                opacity: page.peopleBusy === true ? 0.5 : 1
                keyOf: (entry) => "search-person-" + entry.id
                captionOf: (entry) => (Texts.language, screen.personCaption(entry))
                onChosen: (entry, key) => {
                    screen.remember(key)
                    screen.model.openSearchPersonById(entry.id)
                }
            }
            MText {
                visible: screen.people.length === 0
                text: Texts.searchPeople
                textStyle: "titleLarge"
                Accessible.role: Accessible.Heading
            }
            Column {
                objectName: "searchPeopleLoading"
                visible: screen.people.length === 0 && page.peopleBusy === true
                width: Math.min(parent.width, 420)
                spacing: 10
                MText {
                    text: Texts.searchPeopleLoading
                    color: Theme.mutedText
                }
                ProgressBarM {
                    width: parent.width
                    Accessible.name: Texts.searchPeopleLoading
                }
            }
            Row {
                objectName: "searchPeopleError"
                visible: screen.people.length === 0 && page.peopleBusy !== true && page.peopleError === true
                spacing: 14
                MIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "alert"
                    size: 20
                    color: Theme.errorText
                }
                MText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.searchPeopleError
                    color: Theme.mutedText
                }
                MButton {
                    objectName: "searchPeopleRetry"
                    anchors.verticalCenter: parent.verticalCenter
                    size: "compact"
                    icon: "refresh"
                    text: Texts.retry
                    onActivated: screen.model.searchPeople()
                }
            }
        }

        // Categories.
        Column {
            objectName: "searchCategories"
            width: parent.width
            spacing: 12
            visible: !screen.queryEmpty && screen.results.categories.length > 0
            MText {
                text: Texts.categories
                textStyle: "titleLarge"
                Accessible.role: Accessible.Heading
            }
            Flow {
                width: parent.width
                spacing: 10
                Repeater {
                    id: chipRepeater
                    model: screen.results.categories
                    delegate: MChip {
                        required property var modelData
                        required property int index
                        readonly property string focusKey: "search-category-" + modelData.id
                        objectName: "searchCategory-" + index
                        text: (Texts.libraryNames[modelData.library] || "") + " · "
                              + screen.iso(screen.shortened(modelData.name, 60))
                        onActivated: {
                            screen.remember(focusKey)
                            screen.model.openSearchCategoryById(modelData.id)
                        }
                    }
                }
            }
        }

        SearchRail {
            id: movieRail
            objectName: "searchMovies"
            namePrefix: "searchMovie"
            visible: !screen.queryEmpty && entries.length > 0
            title: Texts.libraryNames["MOVIES"] || ""
            entries: screen.results.movies
            windowWidth: screen.width
            sizeScale: screen.sizeScale
            keyOf: (entry) => "search-title-" + entry.id
            captionOf: (entry) => screen.reasonText(entry)
            onChosen: (entry, key) => screen.openTitle(entry, key)
        }
        SearchRail {
            id: seriesRail
            objectName: "searchSeries"
            namePrefix: "searchSeries"
            visible: !screen.queryEmpty && entries.length > 0
            title: Texts.libraryNames["SERIES"] || ""
            entries: screen.results.series
            windowWidth: screen.width
            sizeScale: screen.sizeScale
            keyOf: (entry) => "search-title-" + entry.id
            captionOf: (entry) => screen.reasonText(entry)
            onChosen: (entry, key) => screen.openTitle(entry, key)
        }
        SearchRail {
            id: channelRail
            objectName: "searchChannels"
            namePrefix: "searchChannel"
            kind: "landscape"
            visible: !screen.queryEmpty && entries.length > 0
            title: Texts.searchChannels
            entries: screen.results.live
            windowWidth: screen.width
            sizeScale: screen.sizeScale
            keyOf: (entry) => "search-title-" + entry.id
            onChosen: (entry, key) => screen.openTitle(entry, key)
        }
    }
}
