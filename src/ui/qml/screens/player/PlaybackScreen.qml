import QtQuick
import Olva
import Olva.Playback

// Plays one catalog item full-window. The shell creates one screen per item, profile and stream URL;
// everything the screen does to the rest of the app leaves through its signals.
FocusScope {
    id: screen

    property var item: ({})
    // The playable URL: given by the shell, or carried by the item as "streamUrl".
    property string streamUrl: item && item.streamUrl ? item.streamUrl : ""
    property string profileId
    property real resumePositionMs: 0
    property var preferences: ({})
    property var upNextItem: ({})
    property bool hasNext: false
    property bool hasPrevious: false
    property var episodes: []
    property bool canChangeChannel: false
    property bool fullScreen: false
    property bool offline: false

    signal progress(string itemId, real positionMs, real durationMs)
    signal leave()
    signal preferencesEdited(var map)
    signal nextRequested()
    signal previousRequested()
    signal channelStep(int step)
    signal fullScreenRequested(bool on)

    readonly property alias player: player
    readonly property Item bottomTimeline: bottomBar.timeline
    readonly property Item toolbarEntry: bottomBar.toolbarEntry
    // "", "aspect", "speed", "audio", "subtitles" or "more".
    property string openPanel: ""
    property int heldKey: -1
    readonly property bool overlayShown: player.controlsVisible && !player.failed && !player.upNextShown
    readonly property bool compact: Theme.widthClassOf(width) === "compact"
    readonly property bool swapControls: !!preferences && preferences.swapControls === true
    readonly property bool nextAvailable: hasNext && !offline
    readonly property bool previousAvailable: hasPrevious && !offline

    objectName: "playbackScreen"
    focus: true
    Accessible.name: "player"

    PlaybackController {
        id: player
        item: screen.item
        streamUrl: screen.streamUrl
        resumePositionMs: screen.resumePositionMs
        preferences: screen.preferences || ({})
        offline: screen.offline
        hasNext: screen.nextAvailable
        hasPrevious: screen.previousAvailable
        canChangeChannel: screen.canChangeChannel
        gamepadNavigation: InputMode.gamepadNavigation
        panelOpen: screen.openPanel !== ""
        onProgress: (itemId, positionMs, durationMs) => screen.progress(itemId, positionMs, durationMs)
        onPreferencesEdited: changes => screen.preferencesEdited(changes)
        onNextRequested: screen.nextRequested()
        onPreviousRequested: screen.previousRequested()
        onChannelStepRequested: step => screen.channelStep(step)
        onLeaveRequested: screen.leave()
        onControlsHidden: screen.focusRoot()
        onControlsShown: Qt.callLater(screen.focusDefault)
    }
    Component.onDestruction: player.close()
    Component.onCompleted: Qt.callLater(screen.focusDefault)

    // The screen itself, with no control focused: keys go to the shortcuts.
    readonly property bool rootFocused: rootFocus.activeFocus
    function focusRoot() {
        rootFocus.forceActiveFocus()
    }

    function focusDefault() {
        if (!player.controlsVisible || player.failed || player.upNextShown) {
            screen.focusRoot()
            return
        }
        const target = player.live ? bottomBar.toolbarEntry : centreRow.playButton
        if (target && target.visible && target.enabled)
            target.forceActiveFocus()
        else
            screen.focusRoot()
    }

    function back() {
        if (openPanel !== "") {
            closePanel()
        } else if (player.failed) {
            leave()
        } else if (player.upNextShown) {
            player.cancelUpNext()
        } else if (InputMode.gamepadNavigation && player.controlsVisible) {
            player.hideControls()
        } else if (fullScreen && !InputMode.gamepadNavigation) {
            fullScreenRequested(false)
        } else {
            leave()
        }
    }

    function openSettings(panel) {
        player.interact()
        openPanel = panel
    }

    function closePanel() {
        openPanel = ""
        player.interact()
        screen.focusRoot()
    }

    function isNavigationKey(event) {
        const k = event.key
        return k === Qt.Key_Left || k === Qt.Key_Right || k === Qt.Key_Up || k === Qt.Key_Down
            || k === Qt.Key_Return || k === Qt.Key_Enter || k === Qt.Key_Select
            || event.nativeScanCode === 0x0005FF01
    }

    function isBackKey(event) {
        return event.key === Qt.Key_Escape || event.key === Qt.Key_Back || event.nativeScanCode === 0x0005FF02
    }

    // The shortcut table; true when the key is one of it (repeats of a toggle are swallowed).
    function shortcut(event) {
        const k = event.key
        const repeat = event.isAutoRepeat
        if (k === Qt.Key_MediaTogglePlayPause || k === Qt.Key_K || (k === Qt.Key_Space && screen.rootFocused)) {
            if (!repeat)
                player.togglePlay()
            return true
        }
        switch (k) {
        case Qt.Key_MediaPlay: player.play(); return true
        case Qt.Key_MediaPause: player.pause(); return true
        case Qt.Key_MediaStop: leave(); return true
        case Qt.Key_AudioForward: case Qt.Key_L: player.seekBy(10000); return true
        case Qt.Key_AudioRewind: case Qt.Key_J: player.seekBy(-10000); return true
        case Qt.Key_M: player.toggleMute(); return true
        case Qt.Key_F: fullScreenRequested(!fullScreen); return true
        case Qt.Key_C: player.toggleSubtitles(); return true
        }
        const up = k === Qt.Key_ChannelUp || k === Qt.Key_PageUp
        const down = k === Qt.Key_ChannelDown || k === Qt.Key_PageDown
        if ((up || down) && canChangeChannel) {
            if (!repeat)
                channelStep(up ? 1 : -1)
            return true
        }
        const direction = k === Qt.Key_MediaNext ? 1 : k === Qt.Key_MediaPrevious ? -1 : 0
        if (direction !== 0 && player.canStep(direction)) {
            if (!repeat)
                player.step(direction)
            return true
        }
        return false
    }

    Keys.onPressed: event => {
        if (heldKey >= 0 && event.key === heldKey) {
            event.accepted = true
            return
        }
        if (isBackKey(event) && !event.isAutoRepeat) {
            back()
            event.accepted = true
            return
        }
        if (openPanel !== "" || player.failed || player.upNextShown)
            return
        if (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier | Qt.AltModifier))
            return
        if (shortcut(event)) {
            player.reveal()
            event.accepted = true
            return
        }
        if (isNavigationKey(event)) {
            if (!player.controlsVisible) {
                heldKey = event.key
                player.reveal()
                event.accepted = true
                return
            }
            if (screen.rootFocused) {
                heldKey = event.key
                player.interact()
                focusDefault()
                event.accepted = true
                return
            }
        }
        player.interact()
    }
    Keys.onReleased: event => {
        if (event.key === heldKey) {
            heldKey = -1
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    Item {
        id: rootFocus
        focus: true
    }

    VideoView {
        id: video
        objectName: "playbackVideo"
        anchors.fill: parent
        session: player.session
        aspect: player.aspect
        drawsSubtitles: false
        Accessible.ignored: true
    }

    MText {
        id: subtitleLine
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: screen.overlayShown ? 150 : 48
        width: Math.min(parent.width - 64, implicitWidth)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: player.session ? player.session.subtitleText : ""
        visible: text !== ""
        color: "white"
        font.pixelSize: 30
        style: Text.Outline
        styleColor: "#CC000000"
    }

    // Pointer: moving reveals, a click toggles play after the double-click window, a double click
    // toggles full screen.
    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: screen.overlayShown || screen.openPanel !== "" ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: player.reveal()
        onClicked: {
            player.reveal()
            if (clickTimer.running) {
                clickTimer.stop()
                screen.fullScreenRequested(!screen.fullScreen)
            } else {
                clickTimer.start()
            }
        }
    }
    Timer {
        id: clickTimer
        interval: 220
        onTriggered: {
            if (!player.failed && !player.live)
                player.togglePlay()
        }
    }

    Item {
        id: overlay
        objectName: "playbackOverlay"
        anchors.fill: parent
        opacity: screen.overlayShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 160 } }

        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 160
            gradient: Gradient {
                GradientStop { position: 0; color: "#B3000000" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 220
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "#CC000000" }
            }
        }

        PlayerTopBar {
            id: topBar
            screen: screen
            anchors.top: parent.top
            width: parent.width
        }
        PlayerCentreRow {
            id: centreRow
            screen: screen
            anchors.centerIn: parent
            visible: !player.live
        }
        PlayerBottomBar {
            id: bottomBar
            screen: screen
            anchors.bottom: parent.bottom
            width: parent.width
            playButton: centreRow.playButton
        }
    }

    // Buffering and reconnecting.
    Spinner {
        anchors.centerIn: parent
        size: 64
        color: "white"
        visible: (player.buffering || player.reconnecting) && !player.failed
    }
    Rectangle {
        objectName: "reconnectPill"
        visible: player.reconnecting && !player.failed
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 120
        radius: height / 2
        color: Theme.scrim
        width: pillText.implicitWidth + 32
        height: pillText.implicitHeight + 16
        MText {
            id: pillText
            anchors.centerIn: parent
            textStyle: "label"
            color: "white"
            text: Texts.format("reconnecting", [player.reconnectAttempt])
        }
    }

    PlayerFailureCard {
        anchors.fill: parent
        screen: screen
        visible: player.failed
    }

    UpNextCard {
        screen: screen
        visible: player.upNextShown && !player.failed
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 32
    }

    PlayerSettingsPanel {
        screen: screen
        anchors.fill: parent
        panel: screen.openPanel
        visible: screen.openPanel !== ""
    }
}
