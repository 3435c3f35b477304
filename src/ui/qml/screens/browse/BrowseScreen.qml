import QtQuick
import QtQuick.Controls
import Olva

// One playlist's library: tabs, the title filter, categories (a side panel on wide windows, a
// drawer otherwise), the sort sheet, and a poster grid for movies and series or the channel list
// with its preview and guide for live TV.
FocusScope {
    id: screen
    property var model
    // the profile's poster size where the model knows it
    property string posterSize: model && model.posterSize ? model.posterSize : "DEFAULT"
    readonly property string widthClass: Theme.widthClassOf(width)
    readonly property bool wideClass: widthClass === "expanded" || widthClass === "widest"
    readonly property bool oneBar: wideClass && width >= 1280
    readonly property bool categoryPanel: wideClass
    readonly property bool sidePanelShown: widthClass === "wide" || wideClass
    readonly property string library: model ? model.library : "LIVE"
    readonly property string noun: Texts.libraryNouns[library] || ""
    readonly property bool live: library === "LIVE"
    readonly property string viewKey: model ? [model.selectedPlaylistId, library, model.categoryId, model.browseQuery,
                                               model.favoritesOnly, model.historyOnly].join("|") : ""
    property bool searchOpen: false
    readonly property var playlist: {
        const list = model ? model.playlists : []
        for (const entry of list)
            if (entry.id === model.selectedPlaylistId)
                return entry
        return null
    }
    readonly property string categoryLabel: {
        if (!model) return ""
        if (model.historyOnly) return Texts.browserHistory
        if (model.favoritesOnly) return Texts.homeFavorites
        if (model.categoryId === "") return (Texts.language, Texts.format("allLibrary", [library]))
        const found = model.categoryList.nameOf(model.categoryId)
        return found !== undefined ? found : Texts.categories
    }

    objectName: "browseScreen"
    focus: true

    function focusContent() {
        if (content.item)
            content.item.forceActiveFocus(Qt.TabFocusReason)
    }
    function openSort() { sortSheet.open() }

    // Back closes the search field first; otherwise the shell leaves the screen.
    BackHandler {
        enabled: screen.searchOpen
        onBack: screen.closeSearchOrLeave()
    }
    function leaveContentUp() {
        const from = content.item && content.item.currentItem ? content.item.currentItem : content.item
        if (!from || !FocusNavigator.move(from, Qt.Key_Up))
            backButton.forceActiveFocus(Qt.TabFocusReason)
    }
    function closeSearchOrLeave() {
        if (searchOpen) {
            searchOpen = false
            model.search("")
            searchToggle.forceActiveFocus(Qt.TabFocusReason)
        } else {
            model.back()
        }
    }

    // What scrolls above the content goes under the header.
    Rectangle {
        z: 2
        width: screen.width
        height: header.y + header.height
        color: Theme.background
    }
    // Header.
    Column {
        id: header
        objectName: "browseHeader"
        x: Theme.gutter(screen.width) / 2
        width: screen.width - 2 * x
        topPadding: 12
        bottomPadding: 8
        spacing: 10
        z: 3

        Item {
            width: parent.width
            height: 48
            Row {
                id: titleRow
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                RoundButton {
                    id: backButton
                    objectName: "browseBack"
                    icon: "chevronLeft"
                    label: Texts.back
                    onActivated: screen.model.back()
                }
                MText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, screen.width * 0.3)
                    text: screen.playlist ? screen.playlist.name : ""
                    textStyle: "titleLarge"
                    elide: Text.ElideRight
                    maximumLineCount: screen.widthClass === "compact" ? 4 : 2
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Loader { active: screen.oneBar; sourceComponent: tabsComponent }
                Loader { active: screen.oneBar; sourceComponent: filterComponent; property real fieldWidth: 280 }
                Loader { active: screen.oneBar; sourceComponent: sortButtonComponent }
                MButton {
                    visible: screen.wideClass
                    icon: "list"
                    text: Texts.managePlaylists
                    label: text
                    iconOnly: screen.width < 1000
                    onActivated: screen.model.showPlaylists()
                }
            }
        }
        // Second line below the bar: on expanded windows below 1280, and on narrow ones.
        Row {
            visible: !screen.oneBar
            spacing: 10
            Loader { active: !screen.oneBar; sourceComponent: tabsComponent }
            MButton {
                objectName: "categoryButton"
                visible: !screen.categoryPanel
                icon: "grid"
                text: screen.categoryLabel
                label: text
                onActivated: drawer.open()
            }
            Loader { active: screen.wideClass && !screen.oneBar; sourceComponent: filterComponent; property real fieldWidth: 320 }
            Loader { active: screen.wideClass && !screen.oneBar; sourceComponent: sortButtonComponent }
            MButton {
                id: searchToggle
                objectName: "searchToggle"
                visible: !screen.wideClass
                icon: screen.searchOpen ? "close" : "search"
                iconOnly: true
                text: Texts.search
                label: text
                active: screen.searchOpen
                onActivated: {
                    if (screen.searchOpen) {
                        screen.closeSearchOrLeave()
                    } else {
                        screen.searchOpen = true
                    }
                }
            }
            MoreActions {
                visible: !screen.wideClass
                iconOnly: true
                actions: [
                    { key: "open-sort", label: Texts.sort, icon: "sort", action: () => screen.openSort() },
                    { key: "manage-playlists", label: Texts.managePlaylists, icon: "list", action: () => screen.model.showPlaylists() }
                ]
            }
        }
        Loader {
            active: !screen.wideClass && screen.searchOpen
            visible: active
            sourceComponent: filterComponent
            property real fieldWidth: header.width
            onLoaded: item.forceActiveFocus(Qt.TabFocusReason)
        }
        ProgressBarM {
            objectName: "browseLoading"
            width: parent.width
            height: 3
            visible: screen.model ? screen.model.browseLoading : false
        }
    }

    Component {
        id: tabsComponent
        Row {
            spacing: 4
            Repeater {
                model: ["LIVE", "MOVIES", "SERIES"]
                delegate: MTab {
                    required property string modelData
                    objectName: "libraryTab-" + modelData
                    text: Texts.libraryTabs[modelData] || modelData
                    selected: screen.library === modelData
                    onActivated: screen.model.selectLibraryByName(modelData)
                }
            }
        }
    }
    Component {
        id: filterComponent
        MTextField {
            objectName: "browseFilter"
            width: parent && parent.fieldWidth ? parent.fieldWidth : 280
            inline: true
            icon: "search"
            placeholder: screen.live ? Texts.findAChannel : (Texts.language, Texts.format("searchLibrary", [screen.library]))
            label: placeholder
            text: screen.model ? screen.model.browseQuery : ""
            onTextChanged: if (screen.model && text !== screen.model.browseQuery) screen.model.search(text)
            Keys.onDownPressed: screen.focusContent()
        }
    }
    Component {
        id: sortButtonComponent
        MButton {
            objectName: "sortButton"
            icon: "sort"
            text: Texts.sort
            label: text
            onActivated: screen.openSort()
        }
    }

    // Body: categories, content, and the live side panel.
    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.gutter(screen.width) / 2
        anchors.rightMargin: Theme.gutter(screen.width) / 2

        CategoryList {
            id: panelCategories
            anchors.left: parent.left
            visible: screen.categoryPanel
            width: visible ? 270 : 0
            height: parent.height
            appModel: screen.model
        }
        Loader {
            id: content
            anchors.left: panelCategories.right
            anchors.leftMargin: screen.categoryPanel ? 16 : 0
            anchors.right: livePanel.visible ? livePanel.left : parent.right
            anchors.rightMargin: livePanel.visible ? 16 : 0
            height: parent.height
            focus: true
            readonly property bool failed: screen.model ? screen.model.browseFailed : false
            readonly property bool empty: screen.model ? !screen.model.browseLoading && screen.model.browseCount === 0 : false
            // rebuilt from scratch whenever the view changes
            property string builtFor: ""
            sourceComponent: failed ? failedComponent : empty ? emptyComponent
                           : builtFor !== screen.viewKey ? null : screen.live ? channelsComponent : gridComponent
            Connections {
                target: screen
                function onViewKeyChanged() { Qt.callLater(() => content.builtFor = screen.viewKey) }
            }
            Component.onCompleted: builtFor = screen.viewKey
        }
        LivePanel {
            id: livePanel
            visible: screen.live && screen.sidePanelShown && !content.failed && !content.empty
            anchors.right: parent.right
            width: Theme.clamp(screen.width * 0.3, 340, 480)
            height: parent.height
            appModel: screen.model
            shownIndex: channels.previewIndex >= 0 ? channels.previewIndex : channels.focusIndex
            previewing: channels.previewIndex >= 0
        }
    }
    // The channel list's preview state outlives the list being rebuilt only while the channel stays.
    QtObject {
        id: channels
        property int previewIndex: -1
        property int focusIndex: content.item && content.item.currentIndex !== undefined ? content.item.currentIndex : -1
    }
    onViewKeyChanged: channels.previewIndex = -1
    onSidePanelShownChanged: if (!sidePanelShown) Qt.callLater(() => channels.previewIndex = -1)

    Component {
        id: gridComponent
        PosterGrid {
            appModel: screen.model
            posterSize: screen.posterSize
            onLeaveUp: screen.leaveContentUp()
        }
    }
    Component {
        id: channelsComponent
        ChannelList {
            appModel: screen.model
            sidePanel: livePanel.visible
            previewIndex: channels.previewIndex
            onPreviewIndexChanged: channels.previewIndex = previewIndex
            onLeaveUp: screen.leaveContentUp()
            onGuideRequested: (index) => { guideDialog.index = index; guideDialog.open() }
        }
    }
    Component {
        id: failedComponent
        StateMessage {
            objectName: "browseFailed"
            tone: "error"
            title: Texts.couldNotReadLibrary
            body: Texts.tryAgainLibrary
            MButton { text: Texts.retry; label: text; kind: "primary"; focus: true; onActivated: screen.model.retryBrowse() }
            MButton { text: Texts.managePlaylists; label: text; onActivated: screen.model.showPlaylists() }
        }
    }
    Component {
        id: emptyComponent
        StateMessage {
            objectName: "browseEmpty"
            readonly property bool filtered: screen.model.browseQuery !== ""
            icon: screen.model.historyOnly ? "history" : screen.model.favoritesOnly ? "star" : "search"
            title: !filtered && screen.model.historyOnly ? Texts.browserHistoryEmpty
                 : !filtered && screen.model.favoritesOnly ? Texts.browserFavoritesEmpty
                 : (Texts.language, Texts.format("noCategoryResults", [screen.library]))
            body: !filtered && screen.model.historyOnly ? Texts.browserHistoryHelp
                : !filtered && screen.model.favoritesOnly ? Texts.browserFavoritesHelp
                : filtered ? Texts.browserSearchHelp : ""
            MButton {
                visible: !parent.filtered && (screen.model.historyOnly || screen.model.favoritesOnly)
                text: (Texts.language, Texts.format("showAllLibrary", [screen.library]))
                label: text
                onActivated: screen.model.filterCategory("")
            }
        }
    }

    Drawer {
        id: drawer
        objectName: "categoryDrawer"
        edge: screen.LayoutMirroring.enabled ? Qt.RightEdge : Qt.LeftEdge
        width: Math.min(320, screen.width - 40)
        height: screen.height
        background: Rectangle { color: Theme.surface }
        Item {
            anchors.fill: parent
            anchors.margins: 12
            Item {
                id: drawerHead
                width: parent.width
                height: 48
                MText {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.categories
                    textStyle: "titleMedium"
                }
                MButton {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: "compact"
                    kind: "ghost"
                    text: Texts.close
                    label: text
                    onActivated: drawer.close()
                }
            }
            CategoryList {
                anchors.top: drawerHead.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                heading: false
                focus: true
                appModel: screen.model
                onChosen: drawer.close()
            }
        }
    }

    SortSheet {
        id: sortSheet
        appModel: screen.model
    }

    Popup {
        id: guideDialog
        objectName: "guideDialog"
        property int index: -1
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        width: Math.min(560, screen.width - 32)
        height: Math.min(640, screen.height - 32)
        padding: 24
        background: Rectangle { color: Theme.surface; radius: 20; border.color: Theme.line }
        Column {
            width: parent.width
            spacing: 12
            Item {
                width: parent.width
                height: 44
                MText { anchors.verticalCenter: parent.verticalCenter; text: Texts.liveTv; textStyle: "titleLarge" }
                MButton {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "ghost"; size: "compact"; text: Texts.close; label: text
                    onActivated: guideDialog.close()
                }
            }
            ChannelGuide {
                width: parent.width
                entry: guideDialog.visible && guideDialog.index >= 0 ? (screen.model.now, screen.model.guideAt(guideDialog.index)) : ({})
            }
            Row {
                spacing: 12
                MButton {
                    kind: "primary"; icon: "play"; text: Texts.play; label: text; focus: true
                    onActivated: { guideDialog.close(); screen.model.selectCategoryItemAt(guideDialog.index) }
                }
                MButton {
                    icon: "refresh"; text: Texts.refreshGuide; label: text
                    onActivated: screen.model.refreshGuide()
                }
            }
        }
    }
}
