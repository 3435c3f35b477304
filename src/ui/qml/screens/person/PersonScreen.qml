import QtQuick
import Olva

// One person and the titles of the playlist they took part in: the header, filter chips when the
// titles mix movies and series or span every department, and the posters. While the filmography
// loads, fails or matches nothing the page says so. Coming back from a title focuses its poster.
FocusScope {
    id: screen
    property var model
    readonly property var page: model ? model.personPage : ({})
    readonly property var titles: page.titles || []
    readonly property bool titlesKnown: page.titlesKnown === true
    readonly property string scopeKey: "person:" + (page.id || 0)
    // none, "MOVIE", "SERIES" or a department
    property string filter: ""
    property bool focusSettled: false

    readonly property var departmentOrder: ["Acting", "Directing", "Writing", "Production"]
    readonly property var kinds: {
        const found = {}
        for (const title of titles)
            found[title.creditKind] = true
        return found
    }
    readonly property var departments: departmentOrder.filter(d => titles.some(t => (t.departments || []).indexOf(d) >= 0))
    readonly property bool bothKinds: kinds.MOVIE === true && kinds.SERIES === true
    readonly property bool chipsShown: bothKinds || departments.length > 3
    readonly property var chips: {
        if (!chipsShown)
            return []
        const list = [{ key: "", label: Texts.personAll }]
        if (bothKinds) {
            list.push({ key: "MOVIE", label: Texts.libraryNames["MOVIES"] })
            list.push({ key: "SERIES", label: Texts.libraryNames["SERIES"] })
        }
        if (departments.length > 3)
            for (const d of departments)
                list.push({ key: d, label: Texts.format("personDepartment", [d]) })
        return list
    }
    readonly property var shownTitles: {
        const f = chipsShown ? filter : ""
        if (f === "")
            return titles
        if (f === "MOVIE" || f === "SERIES")
            return titles.filter(t => t.creditKind === f)
        return titles.filter(t => (t.departments || []).indexOf(f) >= 0)
    }
    readonly property string phase: {
        if (titlesKnown && titles.length > 0) return "titles"
        if (page.busy === true) return "loading"
        if (page.error) return "error"
        if (page.missing === true) return "missing"
        if (titlesKnown) return "empty"
        return "loading"
    }

    objectName: "personScreen"
    focus: true

    function openTitle(title) {
        screen.model.setFocusKey(scopeKey, "person-" + title.id)
        screen.model.selectPersonTitleById(title.id)
    }
    // Once the titles are known: the poster opened last, else the first one, else the page's button.
    function settleFocus() {
        if (focusSettled || !page.id)
            return
        if (phase === "titles") {
            if (grid.count < shownTitles.length)
                return
            focusSettled = true
            const key = screen.model.focusKey(scopeKey)
            let index = 0
            if (key.startsWith("person-")) {
                const found = shownTitles.findIndex(t => "person-" + t.id === key)
                if (found >= 0)
                    index = found
            }
            const tile = grid.tileAt(index)
            if (tile) {
                tile.forceActiveFocus(Qt.TabFocusReason)
                if (index > 0)
                    Qt.callLater(centre, tile)
            }
        } else if (phase === "error") {
            focusSettled = true
            retryButton.forceActiveFocus(Qt.TabFocusReason)
        } else if (phase === "missing" || phase === "empty") {
            focusSettled = true
            header.tmdbButton.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    function centre(item) {
        const y = item.mapToItem(scroll.contentItem, 0, 0).y
        scroll.contentY = Math.max(0, Math.min(scroll.contentHeight - scroll.height, y + item.height / 2 - scroll.height / 2))
    }
    onPhaseChanged: Qt.callLater(settleFocus)
    Component.onCompleted: Qt.callLater(settleFocus)

    NavBar {
        id: bar
        anchors.top: parent.top
        anchors.topMargin: Theme.pagePadding(screen.height)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.gutter(screen.width)
        anchors.rightMargin: Theme.gutter(screen.width)
        model: screen.model
        focus: true
        onBack: screen.model.back()
    }

    PageScroll {
        id: scroll
        objectName: "personPage"
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 100000
        spacing: 28

        PersonHeader {
            id: header
            width: parent.width
            page: screen.page
            windowWidth: screen.width
        }

        Flow {
            objectName: "personChips"
            width: parent.width
            spacing: 10
            visible: screen.phase === "titles" && screen.chipsShown
            Repeater {
                model: screen.chips
                delegate: MChip {
                    required property var modelData
                    objectName: "personChip-" + (modelData.key === "" ? "all" : modelData.key)
                    text: modelData.label
                    selected: screen.filter === modelData.key
                    onActivated: screen.filter = modelData.key
                }
            }
        }

        Item {
            width: parent.width
            height: message.height + 40
            visible: screen.phase !== "titles"
            StateMessage {
                id: message
                objectName: "personMessage"
                y: 20
                anchors.horizontalCenter: parent.horizontalCenter
                tone: screen.phase === "error" ? "error" : "neutral"
                icon: screen.phase === "error" ? "alert" : screen.phase === "loading" ? "search" : "film"
                title: screen.phase === "loading" ? Texts.personLoading
                     : screen.phase === "error" ? (screen.page.error || "")
                     : screen.phase === "missing" ? Texts.personMissing
                     : (Texts.language, Texts.format("personEmpty", ["\u2068" + (screen.page.name || "") + "\u2069"]))
                body: screen.phase === "empty" ? Texts.personEmptyHint : ""
                Spinner {
                    objectName: "personSpinner"
                    visible: screen.phase === "loading"
                    size: 32
                }
                MButton {
                    id: retryButton
                    objectName: "personRetry"
                    visible: screen.phase === "error"
                    icon: "refresh"
                    text: Texts.retry
                    onActivated: {
                        screen.focusSettled = false
                        screen.model.retryPerson()
                    }
                }
            }
        }

        PersonTitleGrid {
            id: grid
            objectName: "personTitles"
            width: parent.width
            visible: screen.phase === "titles"
            titles: screen.phase === "titles" ? screen.shownTitles : []
            posterSize: screen.model && screen.model.posterSize ? screen.model.posterSize : "DEFAULT"
            windowWidth: screen.width
            onChosen: (title) => screen.openTitle(title)
            onCountChanged: Qt.callLater(screen.settleFocus)
        }
    }
}
