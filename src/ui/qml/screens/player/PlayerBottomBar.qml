import QtQuick
import Olva

// The position line, the timeline and the toolbar: settings, navigation and full screen.
Item {
    id: bar
    // Below this width the labelled buttons of both groups no longer fit beside each other; the
    // navigation group keeps its icons and names them for screen readers and tool tips.
    readonly property bool narrow: width < 1100

    required property var screen
    property Item playButton
    readonly property var player: screen.player
    readonly property bool live: player.live
    readonly property alias timeline: timeline
    // The first control reached when moving into the toolbar.
    readonly property Item toolbarEntry: {
        if (screen.swapControls) {
            if (live && screen.canChangeChannel)
                return previousChannel
            if (!live && player.seekable)
                return startOver
        }
        return screen.compact ? moreButton : aspectButton
    }
    readonly property Item upTarget: player.seekable ? timeline : live ? null : playButton

    height: column.implicitHeight + 48
    HoverHandler { onHoveredChanged: bar.player.pointerOverBars = hovered }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 10

        // Full width, so the line starts at the reading edge in either direction.
        Row {
            width: parent.width
            spacing: 8
            Rectangle {
                visible: bar.live
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                radius: 5
                color: Theme.accent
            }
            MText {
                objectName: "positionLine"
                textStyle: "labelSmall"
                color: "white"
                text: bar.player.seekable
                      ? bar.player.timeText(bar.player.displayedPosition) + " / " + bar.player.timeText(bar.player.duration)
                      : bar.live ? Texts.liveSeekingUnavailable : Texts.timelineUnavailable
            }
        }

        PlayerTimeline {
            id: timeline
            player: bar.player
            width: parent.width
            visible: bar.player.seekable
            KeyNavigation.up: bar.playButton
            KeyNavigation.down: bar.toolbarEntry
        }

        Item {
            width: parent.width
            height: 48
            LayoutMirroring.childrenInherit: true

            Row {
                id: settingsGroup
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: bar.screen.swapControls ? undefined : parent.left
                anchors.right: bar.screen.swapControls ? fullScreenButton.left : undefined
                anchors.rightMargin: 16

                MButton {
                    id: aspectButton
                    objectName: "aspectButton"
                    visible: !bar.screen.compact
                    kind: "glass"
                    size: "compact"
                    icon: "aspect"
                    text: Texts.format("aspectLabel", [Texts.aspectNames[String(bar.player.aspect).toUpperCase()]])
                    onActivated: bar.screen.openSettings("aspect")
                    KeyNavigation.up: bar.upTarget
                }
                MButton {
                    objectName: "speedButton"
                    visible: !bar.screen.compact
                    enabled: !bar.live
                    kind: "glass"
                    size: "compact"
                    icon: "speed"
                    text: Texts.format("speedLabel", [bar.player.speedText(bar.player.speed)])
                    onActivated: bar.screen.openSettings("speed")
                    KeyNavigation.up: bar.upTarget
                }
                MButton {
                    objectName: "audioButton"
                    visible: !bar.screen.compact
                    enabled: bar.player.audioTracks.length > 0
                    kind: "glass"
                    size: "compact"
                    icon: "audio"
                    text: Texts.audio
                    onActivated: bar.screen.openSettings("audio")
                    KeyNavigation.up: bar.upTarget
                }
                MButton {
                    objectName: "subtitlesButton"
                    enabled: bar.player.subtitleTracks.length > 0
                    active: bar.player.subtitlesEnabled && bar.player.subtitleTrack !== "no"
                    kind: "glass"
                    size: "compact"
                    icon: "subtitles"
                    text: Texts.subtitles
                    onActivated: bar.screen.openSettings("subtitles")
                    KeyNavigation.up: bar.upTarget
                }
                MButton {
                    id: moreButton
                    objectName: "moreButton"
                    visible: bar.screen.compact
                    kind: "glass"
                    size: "compact"
                    icon: "more"
                    text: Texts.moreActions
                    iconOnly: true
                    onActivated: bar.screen.openSettings("more")
                    KeyNavigation.up: bar.upTarget
                }
            }

            Row {
                id: navigationGroup
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: bar.screen.swapControls ? undefined : fullScreenButton.left
                anchors.left: bar.screen.swapControls ? parent.left : undefined
                anchors.rightMargin: 16

                MButton {
                    id: startOver
                    objectName: "startOverButton"
                    iconOnly: bar.narrow
                    visible: !bar.live
                    enabled: bar.player.seekable
                    kind: "glass"
                    size: "compact"
                    icon: "restart"
                    text: Texts.startOver
                    onActivated: bar.player.startOver()
                    KeyNavigation.up: bar.upTarget
                }
                MButton {
                    id: previousChannel
                    objectName: "previousChannelButton"
                    iconOnly: bar.narrow
                    visible: bar.screen.canChangeChannel
                    kind: "glass"
                    size: "compact"
                    icon: "previous"
                    text: Texts.previousChannel
                    onActivated: bar.screen.channelStep(-1)
                    KeyNavigation.up: bar.upTarget
                }
                MButton {
                    objectName: "nextChannelButton"
                    iconOnly: bar.narrow
                    visible: bar.screen.canChangeChannel
                    kind: "glass"
                    size: "compact"
                    icon: "next"
                    text: Texts.nextChannel
                    onActivated: bar.screen.channelStep(1)
                    KeyNavigation.up: bar.upTarget
                }
                MButton {
                    objectName: "previousEpisodeButton"
                    iconOnly: bar.narrow
                    visible: bar.screen.previousAvailable
                    kind: "glass"
                    size: "compact"
                    icon: "previous"
                    text: Texts.previousEpisode
                    onActivated: bar.screen.previousRequested()
                    KeyNavigation.up: bar.upTarget
                }
                MButton {
                    objectName: "nextEpisodeButton"
                    iconOnly: bar.narrow
                    visible: bar.screen.nextAvailable
                    kind: "glass"
                    size: "compact"
                    icon: "next"
                    text: Texts.nextEpisode
                    onActivated: bar.screen.nextRequested()
                    KeyNavigation.up: bar.upTarget
                }
            }

            MButton {
                id: fullScreenButton
                objectName: "fullScreenButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: "glass"
                size: "compact"
                icon: bar.screen.fullScreen ? "exitFullscreen" : "fullscreen"
                text: bar.screen.fullScreen ? Texts.exitFullscreen : Texts.fullscreen
                iconOnly: true
                onActivated: bar.screen.fullScreenRequested(!bar.screen.fullScreen)
                KeyNavigation.up: bar.upTarget
            }
        }
    }
}
