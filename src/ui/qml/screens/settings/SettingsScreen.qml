import QtQuick
import Olva

// The active profile's settings: sorting per library, playback, poster size and language. Each
// row opens its choices in the side sheet; choosing saves at once.
FocusScope {
    id: screen
    property var model

    readonly property var libraries: ["LIVE", "MOVIES", "SERIES"]
    readonly property var profile: {
        const list = model ? model.profiles : []
        for (let i = 0; i < list.length; ++i)
            if (list[i].id === model.activeProfileId)
                return list[i]
        return null
    }
    // { LIVE: { categorySort, titleSort }, … } by stored codes
    readonly property var sorts: model && model.sortPreferences ? model.sortPreferences : null
    readonly property var playback: model && model.playbackPreferences ? model.playbackPreferences : ({})
    // the model's stored code, and the key of the size's texts
    readonly property var posterSizeKeys: ({ SMALLER: "smaller", DEFAULT: "standard", LARGER: "larger", LARGEST: "largest" })
    readonly property string posterSize: model && posterSizeKeys[model.posterSize] ? posterSizeKeys[model.posterSize] : "standard"
    function posterSizeCode(key) {
        for (const code in posterSizeKeys)
            if (posterSizeKeys[code] === key)
                return code
        return "DEFAULT"
    }
    readonly property string profileLanguage: model && model.profileLanguage ? model.profileLanguage : ""

    function categorySortLabel(order) {
        return ({ provider: Texts.sortProvider, name: Texts.sortName, "name-desc": Texts.sortNameDesc })[order]
               || Texts.sortProvider
    }
    function titleSortLabel(library, order) {
        return ({
            provider: library === "LIVE" ? Texts.sortChannelNumber : Texts.sortProvider,
            added: Texts.sortAdded, name: Texts.sortName, "name-desc": Texts.sortNameDesc,
            year: Texts.sortYear, rating: Texts.sortRating
        })[order] || Texts.sortProvider
    }
    function sortOf(library) {
        const s = sorts && sorts[library] ? sorts[library] : {}
        return { categorySort: s.categorySort || "provider", titleSort: s.titleSort || "provider" }
    }
    function saveSort(library, changes) {
        const all = {}
        for (const l of libraries) {
            const s = sortOf(l)
            all[l] = { categorySort: s.categorySort, titleSort: s.titleSort }
        }
        for (const key in changes)
            all[library][key] = changes[key]
        model.saveSortsFrom(all)
    }
    readonly property bool allProvider: {
        for (const l of libraries) {
            const s = sortOf(l)
            if (s.categorySort !== "provider" || s.titleSort !== "provider")
                return false
        }
        return true
    }

    function openCategorySheet(library) {
        sheet.show(Texts.sortCategories + " · " + Texts.libraryTabs[library], function () {
            const current = screen.sortOf(library).categorySort
            return [{ choices: ["provider", "name", "name-desc"].map(order => ({
                label: screen.categorySortLabel(order), selected: order === current,
                action: function () { screen.saveSort(library, { categorySort: order }) }
            })) }]
        })
    }
    function openTitleSheet(library) {
        const orders = library === "LIVE" ? ["provider", "name", "name-desc", "added"]
                                          : ["provider", "added", "name", "name-desc", "year", "rating"]
        sheet.show(Texts.sortTitles[library], function () {
            const current = screen.sortOf(library).titleSort
            return [{ choices: orders.map(order => ({
                label: screen.titleSortLabel(library, order), selected: order === current,
                action: function () { screen.saveSort(library, { titleSort: order }) }
            })) }]
        })
    }
    function openAutoplaySheet() {
        sheet.show(Texts.autoplayNext, function () {
            const on = screen.playback.autoplayNext !== false
            return [{ choices: [
                { label: Texts.autoplayOn, detail: Texts.autoplayOnDetail, selected: on,
                  action: function () { screen.model.savePlaybackPreferencesFrom({ autoplayNext: true }) } },
                { label: Texts.off, detail: Texts.autoplayOffDetail, selected: !on,
                  action: function () { screen.model.savePlaybackPreferencesFrom({ autoplayNext: false }) } }
            ] }]
        })
    }
    function openControlBarSheet() {
        sheet.show(Texts.controlBar, function () {
            const swapped = screen.playback.swapControls === true
            return [{ choices: [
                { label: Texts.controlBarDefault, detail: Texts.controlBarDefaultDetail, selected: !swapped,
                  action: function () { screen.model.savePlaybackPreferencesFrom({ swapControls: false }) } },
                { label: Texts.controlBarSwapped, detail: Texts.controlBarSwappedDetail, selected: swapped,
                  action: function () { screen.model.savePlaybackPreferencesFrom({ swapControls: true }) } }
            ] }]
        })
    }
    function openPosterSheet() {
        sheet.show(Texts.posterSize, function () {
            return [{ choices: ["smaller", "standard", "larger", "largest"].map(size => ({
                label: Texts.posterSizeNames[size], detail: Texts.posterSizeDetails[size],
                selected: size === screen.posterSize,
                action: function () { screen.model.savePosterSize(screen.posterSizeCode(size)) }
            })) }]
        })
    }
    function openLanguageSheet() {
        sheet.show(Texts.language, function () {
            const chosen = screen.profileLanguage
            const choices = [{
                label: Texts.languageDevice,
                detail: Texts.format("languageDeviceDetail", [LanguageChoices.ownName(LanguageChoices.deviceLanguage())]),
                selected: chosen === "",
                action: function () { screen.model.saveLanguage("") }
            }]
            for (const info of LanguageChoices.all())
                choices.push({ label: info.ownName, selected: info.code === chosen,
                               action: function () { screen.model.saveLanguage(info.code) } })
            return [{ choices: choices }]
        })
    }

    objectName: "settingsScreen"

    NavBar {
        id: bar
        anchors.top: parent.top
        anchors.topMargin: Theme.pagePadding(screen.height)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.gutter(screen.width)
        anchors.rightMargin: Theme.gutter(screen.width)
        model: screen.model
        title: Texts.settingsTitle
        onBack: screen.model.back()
    }

    PageScroll {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 720
        spacing: 12

        MText {
            objectName: "settingsFor"
            width: parent.width
            text: Texts.language, Texts.format("settingsFor", [screen.profile ? screen.profile.name : ""])
            textStyle: "titleLarge"
            elide: Text.ElideRight
        }

        // Sorting
        Column {
            visible: screen.sorts !== null
            width: parent.width
            spacing: 12
            Eyebrow { anchors.left: parent.left; text: Texts.settingsSorting; topPadding: 12 }
            Repeater {
                model: screen.libraries
                delegate: Column {
                    required property string modelData
                    readonly property var sort: screen.sortOf(modelData)
                    width: parent.width
                    spacing: 8
                    MText {
                        anchors.left: parent.left
                        text: Texts.libraryTabs[modelData]
                        textStyle: "titleMedium"
                        color: Theme.softText
                    }
                    SettingsGroup {
                        SettingsRow {
                            objectName: "categorySort_" + modelData
                            text: Texts.sortCategories
                            value: screen.categorySortLabel(sort.categorySort)
                            highlighted: sort.categorySort !== "provider"
                            focus: modelData === "LIVE"
                            onActivated: screen.openCategorySheet(modelData)
                        }
                        SettingsRow {
                            objectName: "titleSort_" + modelData
                            text: Texts.sortTitlesShort[modelData]
                            value: screen.titleSortLabel(modelData, sort.titleSort)
                            highlighted: sort.titleSort !== "provider"
                            onActivated: screen.openTitleSheet(modelData)
                        }
                    }
                }
            }
            MText {
                width: parent.width
                text: Texts.settingsSortNote
                textStyle: "caption"
                color: Theme.dimText
                wrapMode: Text.Wrap
            }
            MButton {
                objectName: "resetSorting"
                anchors.left: parent.left
                kind: "ghost"
                icon: "refresh"
                text: Texts.settingsResetSorting
                enabled: !screen.allProvider
                onActivated: {
                    const all = {}
                    for (const l of screen.libraries)
                        all[l] = { categorySort: "provider", titleSort: "provider" }
                    screen.model.saveSortsFrom(all)
                }
            }
        }

        // Playback
        Eyebrow { anchors.left: parent.left; text: Texts.settingsPlayback; topPadding: 12 }
        SettingsGroup {
            SettingsRow {
                objectName: "autoplayRow"
                text: Texts.autoplayNext
                value: screen.playback.autoplayNext !== false ? Texts.autoplayOn : Texts.off
                highlighted: screen.playback.autoplayNext === false
                focus: screen.sorts === null
                onActivated: screen.openAutoplaySheet()
            }
            SettingsRow {
                objectName: "controlBarRow"
                text: Texts.controlBar
                value: screen.playback.swapControls === true ? Texts.controlBarSwapped : Texts.controlBarDefault
                highlighted: screen.playback.swapControls === true
                onActivated: screen.openControlBarSheet()
            }
        }

        // Display
        Eyebrow { anchors.left: parent.left; text: Texts.settingsDisplay; topPadding: 12 }
        SettingsGroup {
            SettingsRow {
                objectName: "posterSizeRow"
                text: Texts.posterSize
                value: Texts.posterSizeNames[screen.posterSize] || ""
                highlighted: screen.posterSize !== "standard"
                onActivated: screen.openPosterSheet()
            }
        }
        MText {
            width: parent.width
            text: Texts.posterSizeNote
            textStyle: "caption"
            color: Theme.dimText
            wrapMode: Text.Wrap
        }

        // General
        Eyebrow { anchors.left: parent.left; text: Texts.settingsGeneral; topPadding: 12 }
        SettingsGroup {
            SettingsRow {
                objectName: "languageRow"
                text: Texts.language
                value: screen.profileLanguage !== "" ? LanguageChoices.ownName(screen.profileLanguage) : Texts.languageDevice
                highlighted: screen.profileLanguage !== ""
                onActivated: screen.openLanguageSheet()
            }
        }
        MText {
            width: parent.width
            text: Texts.languageNote
            textStyle: "caption"
            color: Theme.dimText
            wrapMode: Text.Wrap
        }
        SettingsGroup {
            SettingsRow {
                objectName: "aboutRow"
                text: Texts.about
                onActivated: screen.model.showAbout()
            }
        }
    }

    ChoiceSheet {
        id: sheet
    }
}
