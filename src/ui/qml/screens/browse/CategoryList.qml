import QtQuick
import Olva

// History, favorites, all titles and the library's categories with their counts; the current
// entry is highlighted.
ListView {
    id: list
    property var appModel
    property bool heading: true
    signal chosen()

    readonly property string library: appModel ? appModel.library : "LIVE"
    readonly property string noun: Texts.libraryNouns[library] || ""

    objectName: "categoryList"
    model: appModel ? appModel.categoryList : null
    clip: true
    spacing: 2
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: true
    Accessible.role: Accessible.List
    Accessible.name: Texts.categories

    header: Column {
        width: list.width
        spacing: 2
        MText {
            visible: list.heading
            width: parent.width
            leftPadding: 12
            bottomPadding: 8
            text: Texts.categories
            textStyle: "titleMedium"
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        CategoryEntry {
            objectName: "categoryHistory"
            width: parent.width
            icon: "history"
            text: Texts.browserHistory
            selected: list.appModel.historyOnly
            onActivated: { list.appModel.showHistory(); list.chosen() }
        }
        CategoryEntry {
            objectName: "categoryFavorites"
            width: parent.width
            icon: list.appModel.favoritesOnly ? "starFilled" : "star"
            text: Texts.homeFavorites
            selected: list.appModel.favoritesOnly
            onActivated: { list.appModel.showFavorites(); list.chosen() }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.line }
        CategoryEntry {
            objectName: "categoryAll"
            width: parent.width
            icon: "grid"
            text: (Texts.language, Texts.format("allLibrary", [list.library]))
            selected: !list.appModel.historyOnly && !list.appModel.favoritesOnly && list.appModel.categoryId === ""
            onActivated: { list.appModel.filterCategory(""); list.chosen() }
        }
    }
    delegate: CategoryEntry {
        required property int index
        required property string categoryId
        required property string name
        required property int titleCount
        required property string badge
        objectName: "category-" + index
        width: list.width
        text: name
        count: titleCount
        badgeText: badge
        selected: !list.appModel.historyOnly && !list.appModel.favoritesOnly && list.appModel.categoryId === categoryId
        onActivated: { list.appModel.filterCategory(categoryId); list.chosen() }
    }
}
