import QtQuick
import Olva

// The player route: the playback screen wired to the model. Every property and signal of the
// playback screen meets the model here and nowhere else.
Item {
    id: route

    property var model
    property bool fullScreen: false
    signal fullScreenRequested(bool on)

    readonly property string screenPath: "player/PlaybackScreen.qml"
    readonly property var item: model ? model.playingItem : ({})
    readonly property bool offline: model ? model.offlinePlayback === true : false
    function present(map) { return map !== undefined && map !== null && map.id !== undefined && map.id !== "" }
    function notPlaying(map) { return present(map) && (!present(item) || map.id !== item.id) }
    readonly property bool hasNext: !offline && model !== null && notPlaying(model.nextEpisode)
    readonly property bool hasPrevious: !offline && model !== null && notPlaying(model.previousEpisode)
    // The episodes of the playing item's series, in its playlist.
    readonly property var seriesEpisodes: {
        if (!model || !present(item) || !item.parentId)
            return []
        return (model.episodes || []).filter(e => e.parentId === item.parentId && e.playlistId === item.playlistId)
    }

    objectName: "playerRoute"
    // The playback screen itself is loaded (not the stand-in), so its inputs can be bound.
    readonly property bool screenLoaded: screen.status === Loader.Ready && screen.sourceComponent === null

    Loader {
        id: screen
        anchors.fill: parent
        focus: true
        Component.onCompleted: {
            if (!ShellChoice.hasScreen(route.screenPath)) {
                sourceComponent = placeholder
                return
            }
            setSource("qrc:/Olva/qml/screens/" + route.screenPath, {
                item: route.item,
                profileId: route.model.activeProfileId,
                resumePositionMs: route.model.resumePositionMs || 0,
                preferences: route.model.playbackPreferences || ({}),
                upNextItem: route.hasNext ? route.model.nextEpisode : ({}),
                hasNext: route.hasNext,
                hasPrevious: route.hasPrevious,
                episodes: route.seriesEpisodes,
                canChangeChannel: route.model.canChangeChannel === true,
                fullScreen: route.fullScreen,
                offline: route.offline
            })
        }
    }

    Component {
        id: placeholder
        RoutePlaceholder { model: route.model; route: "player"; title: route.item && route.item.title ? route.item.title : "" }
    }

    // The values that may change while the same title plays.
    Binding { when: route.screenLoaded; target: screen.item; property: "fullScreen"; value: route.fullScreen }
    Binding { when: route.screenLoaded; target: screen.item; property: "hasNext"; value: route.hasNext }
    Binding { when: route.screenLoaded; target: screen.item; property: "hasPrevious"; value: route.hasPrevious }
    Binding { when: route.screenLoaded; target: screen.item; property: "upNextItem"; value: route.hasNext ? route.model.nextEpisode : ({}) }
    Binding { when: route.screenLoaded; target: screen.item; property: "episodes"; value: route.seriesEpisodes }
    Binding { when: route.screenLoaded; target: screen.item; property: "canChangeChannel"; value: route.model.canChangeChannel === true }

    Connections {
        target: screen.status === Loader.Ready ? screen.item : null
        ignoreUnknownSignals: true
        function onProgress(itemId, positionMs, durationMs) { route.model.reportProgress(itemId, positionMs, durationMs) }
        function onLeave() { route.model.back() }
        function onPreferencesEdited(map) { route.model.savePlaybackPreferencesFrom(map) }
        function onNextRequested() { if (route.hasNext) route.model.playNextEpisode() }
        function onPreviousRequested() { if (route.hasPrevious) route.model.playPreviousEpisode() }
        function onChannelStep(step) { if (route.model.canChangeChannel) route.model.changeChannel(step) }
        function onFullScreenRequested(on) { route.fullScreenRequested(on) }
    }
}
