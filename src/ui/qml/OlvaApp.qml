import QtQuick
import QtQuick.Window
import Olva

// The root view: the screen the model's state calls for, inside the shell frame (page background,
// back gestures, the error banner), with the window's title and full-screen state kept in step.
FocusScope {
    id: app

    property var model
    // The language the view last applied.
    property string appliedLanguage
    // The window's full-screen state, as last set here or reported by the window manager.
    property bool fullScreen: false
    // The state the window had before full screen, restored when leaving it.
    property int restoreVisibility: Window.Windowed
    // The current choice: { screen, key, titleKey, titleText, … } (ShellChoice.screenFor).
    property var choice: ShellChoice.screenFor(model)
    readonly property string screenTitle: choice.titleKey ? (Texts.language, Texts[choice.titleKey] || "")
                                                          : (choice.titleText || "")
    readonly property string windowTitle: (Texts.language, ShellChoice.windowTitle(screenTitle, Texts.appName))
    property string shownScreen
    property string lastTitle

    // Screens by name, as files under qml/screens/. A screen receives the model as `model`.
    readonly property var screenFiles: ({
        disclaimer: "settings/DisclaimerScreen.qml",
        about: "settings/AboutScreen.qml",
        settings: "settings/SettingsScreen.qml",
        edit: "profiles/ProfileEditorScreen.qml",
        profiles: "profiles/ProfilePickerScreen.qml",
        sync: "sync/SyncScreen.qml",
        playlists: "playlists/PlaylistsScreen.qml",
        addPlaylist: "playlists/PlaylistFormScreen.qml",
        editPlaylist: "playlists/PlaylistFormScreen.qml",
        initialSync: "playlists/ImportScreen.qml",
        home: "home/HomeScreen.qml",
        browsePlaylist: "browse/BrowseScreen.qml",
        detail: "detail/DetailScreen.qml",
        person: "person/PersonScreen.qml",
        search: "search/SearchScreen.qml",
        downloads: "downloads/DownloadsScreen.qml",
        offlineSeries: "downloads/OfflineSeriesScreen.qml"
    })

    function setFullScreen(on) {
        const window = Window.window
        fullScreen = on
        if (!window)
            return
        if (on && window.visibility !== Window.FullScreen) {
            restoreVisibility = window.visibility === Window.Maximized ? Window.Maximized : Window.Windowed
            window.visibility = Window.FullScreen
        } else if (!on && window.visibility === Window.FullScreen) {
            window.visibility = restoreVisibility
        }
    }

    function refreshStale() {
        if (model && typeof model.refreshStale === "function")
            model.refreshStale()
    }

    function update() {
        choice = ShellChoice.screenFor(model)
        if (model && model.language !== appliedLanguage)
            appliedLanguage = model.language
        if (fullScreen && model && model.route !== "player")
            setFullScreen(false)
        const id = choice.screen + "|" + choice.key
        if (id !== shownScreen) {
            shownScreen = id
            show(choice)
        }
        Qt.callLater(app.writeTitle)
    }

    // The window hears of a new title only when it changed, after the frame with the new screen.
    function writeTitle() {
        const window = Window.window
        if (!window || windowTitle === lastTitle)
            return
        lastTitle = windowTitle
        window.title = windowTitle
    }

    function show(c) {
        const file = screenFiles[c.screen]
        if (c.screen === "startup") {
            screen.setSource("qrc:/Olva/qml/screens/startup/StartupScreen.qml",
                             {playlistsStage: c.startupPlaylistsStage === true})
        } else if (c.screen === "startupError") {
            screen.setSource("qrc:/Olva/qml/shell/StartupErrorPage.qml", {message: model.startupError})
        } else if (c.screen === "unavailable") {
            screen.setSource("qrc:/Olva/qml/shell/UnavailablePage.qml",
                             {model: model, message: Texts[c.unavailableKey], goesHome: c.unavailableGoesHome})
        } else if (c.screen === "loading") {
            screen.setSource("qrc:/Olva/qml/shell/LoadingPage.qml", {})
        } else if (c.screen === "player") {
            screen.setSource("qrc:/Olva/qml/shell/PlayerRoute.qml", {model: model, fullScreen: app.fullScreen})
        } else if (file && ShellChoice.hasScreen(file)) {
            screen.setSource("qrc:/Olva/qml/screens/" + file, {model: model})
        } else {
            screen.setSource("qrc:/Olva/qml/shell/RoutePlaceholder.qml",
                             {model: model, route: c.screen === "profiles" || c.screen === "home" ? c.screen : model.route,
                              atRoot: c.atRoot === true, title: app.screenTitle})
        }
    }

    objectName: "olvaApp"
    focus: true
    LayoutMirroring.enabled: Texts.rightToLeft
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        Confirm.host = app
        update()
        refreshStale()
    }
    Component.onDestruction: if (Confirm.host === app) Confirm.host = null

    Connections {
        target: app.model
        function onChanged() { app.update() }
    }
    Connections {
        target: app.Window.window
        function onVisibilityChanged(visibility) { app.fullScreen = visibility === Window.FullScreen }
        function onActiveChanged() { if (app.Window.window.active) app.refreshStale() }
    }
    onWindowTitleChanged: Qt.callLater(app.writeTitle)

    Rectangle {
        anchors.fill: parent
        color: "#0B0D13"
    }

    BackDispatcher {
        id: dispatcher
        objectName: "backDispatcher"
        anchors.fill: parent
        focus: true
        fallback: app.choice.atRoot ? null : function () { app.model.back() }

        Loader {
            id: screen
            objectName: "screenLoader"
            anchors.fill: parent
            focus: true
            onLoaded: item.forceActiveFocus()
        }
        Binding {
            when: screen.status === Loader.Ready && app.choice.screen === "player" && screen.item.fullScreen !== undefined
            target: screen.item
            property: "fullScreen"
            value: app.fullScreen
        }
        Connections {
            target: app.choice.screen === "player" && screen.status === Loader.Ready ? screen.item : null
            ignoreUnknownSignals: true
            function onFullScreenRequested(on) { app.setFullScreen(on) }
        }
        Connections {
            target: app.choice.screen === "startup" && screen.status === Loader.Ready ? screen.item : null
            ignoreUnknownSignals: true
            function onRetryRequested() { app.model.retryStartup() }
        }
    }

    ErrorBanner {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        model: app.model
        visible: app.model !== null && app.model !== undefined && app.model.error !== "" && app.choice.bannerShown === true
        z: 10
    }
}
