import QtQuick
import Olva

// The side sheet of one settings panel: aspect, speed, audio, subtitles, or "More" in compact windows.
Item {
    id: sheet

    required property var screen
    property string panel
    readonly property var player: screen.player
    readonly property var aspects: ["FIT", "CROP", "STRETCH", "WIDE", "CLASSIC"]
    readonly property var speeds: [0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0]
    readonly property var rows: choices(panel, player.audioTracks, player.subtitleTracks, player.audioTrack,
                                        player.subtitleTrack, player.aspect, player.speed)

    objectName: "settingsPanel"

    function speedFigure(speed) {
        return player.speedText(speed) + "×"
    }

    function trackLabel(track, index, audio) {
        const parts = []
        for (const part of [track.title, track.languageName,
                            audio && track.channels >= 1 ? Texts.format("trackChannels", [track.channels]) : ""]) {
            if (part && parts.indexOf(part) < 0)
                parts.push(part)
        }
        if (parts.length > 0)
            return parts.join(" · ")
        return Texts.format("trackFallback", [audio ? Texts.audio : Texts.subtitles, index + 1])
    }

    function choices(panel) {
        const rows = []
        if (panel === "aspect") {
            aspects.forEach((key, i) => rows.push({key: key, label: Texts.aspectNames[key], selected: player.aspect === key}))
        } else if (panel === "speed") {
            speeds.forEach(speed => rows.push({key: String(speed), label: speedFigure(speed),
                                               selected: Math.abs(player.speed - speed) < 0.001}))
        } else if (panel === "audio") {
            rows.push({key: "", label: Texts.automatic, selected: !player.audioChosen})
            player.audioTracks.forEach((track, i) => rows.push({key: track.id, label: trackLabel(track, i, true),
                                                                selected: player.audioChosen && track.id === player.audioTrack}))
        } else if (panel === "subtitles") {
            const on = player.subtitlesEnabled
            rows.push({key: "off", label: Texts.off, selected: !on})
            rows.push({key: "automatic", label: Texts.automatic, selected: on && !player.subtitleChosen})
            player.subtitleTracks.forEach((track, i) => rows.push({key: track.id, label: trackLabel(track, i, false),
                                                                   selected: on && player.subtitleChosen && track.id === player.subtitleTrack}))
        } else if (panel === "more") {
            rows.push({key: "aspect", label: Texts.format("aspectLabel", [Texts.aspectNames[String(player.aspect).toUpperCase()]]), selected: false})
            if (!player.live)
                rows.push({key: "speed", label: Texts.format("speedLabel", [player.speedText(player.speed)]), selected: false})
            if (player.audioTracks.length > 0)
                rows.push({key: "audio", label: Texts.audio, selected: false})
        }
        return rows
    }

    function choose(key) {
        if (panel === "more") {
            screen.openSettings(key)
            return
        }
        if (panel === "aspect")
            player.chooseAspect(key)
        else if (panel === "speed")
            player.chooseSpeed(Number(key))
        else if (panel === "audio")
            player.chooseAudio(key)
        else if (panel === "subtitles")
            player.chooseSubtitles(key)
        screen.closePanel()
    }

    onVisibleChanged: if (visible) Qt.callLater(focusFirst)
    onPanelChanged: if (visible) Qt.callLater(focusFirst)

    function focusFirst() {
        let index = rows.findIndex(row => row.selected)
        const item = list.itemAtIndex(Math.max(index, 0))
        if (item)
            item.forceActiveFocus()
        else
            done.forceActiveFocus()
    }

    // A click outside the sheet closes it.
    MouseArea {
        anchors.fill: parent
        onClicked: sheet.screen.closePanel()
    }
    Rectangle {
        id: body
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.min(360, parent.width * 0.8)
        color: Theme.surface
        MouseArea { anchors.fill: parent }

        Item {
            id: header
            width: parent.width
            height: 64
            MText {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                textStyle: "titleMedium"
                text: ({aspect: Texts.aspect, speed: Texts.speed, audio: Texts.audio,
                        subtitles: Texts.subtitles, more: Texts.moreActions})[sheet.panel] || ""
            }
            MButton {
                id: done
                objectName: "panelDone"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                size: "compact"
                kind: "ghost"
                text: Texts.done
                onActivated: sheet.screen.closePanel()
            }
        }
        ListView {
            id: list
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 12
            clip: true
            spacing: 4
            model: sheet.rows
            keyNavigationEnabled: true
            delegate: ChoiceRow {
                required property var modelData
                objectName: "choice-" + modelData.key
                width: ListView.view.width
                text: modelData.label
                selected: modelData.selected
                onActivated: sheet.choose(modelData.key)
            }
        }
    }
}
