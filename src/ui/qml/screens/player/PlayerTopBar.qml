import QtQuick
import Olva

// Back, the title and the lines under it.
Item {
    id: bar

    required property var screen
    readonly property var player: screen.player
    readonly property var item: screen.item || ({})
    readonly property int seasonNumber: item.seasonNumber > 0 ? item.seasonNumber : 1
    readonly property int seasonCount: {
        let count = 0
        for (const episode of (screen.episodes || [])) {
            if ((episode.seasonNumber > 0 ? episode.seasonNumber : 1) === seasonNumber)
                ++count
        }
        return count
    }

    height: 96
    HoverHandler { onHoveredChanged: bar.player.pointerOverBars = hovered }

    Row {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16
        RoundButton {
            id: backButton
            objectName: "playerBack"
            icon: "chevronLeft"
            label: Texts.back
            onActivated: bar.screen.leave()
        }
        Column {
            anchors.verticalCenter: backButton.verticalCenter
            width: parent.width - backButton.width - 16
            spacing: 2
            MText {
                width: parent.width
                text: bar.item.title || ""
                textStyle: "titleLarge"
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                spacing: 16
                MText {
                    visible: bar.item.kind === "EPISODE" && text !== ""
                    text: bar.item.subtitle || ""
                    textStyle: "caption"
                    color: Theme.softText
                }
                MText {
                    visible: (bar.screen.episodes || []).length > 0
                    text: Texts.format("playbackAllEpisodes", [(bar.screen.episodes || []).length])
                    textStyle: "caption"
                    color: Theme.softText
                }
                MText {
                    visible: (bar.screen.episodes || []).length > 0 && bar.screen.width > 720
                    text: Texts.format("playbackCurrentSeason", [bar.seasonNumber, bar.seasonCount])
                    textStyle: "caption"
                    color: Theme.softText
                }
                MText {
                    objectName: "playingOffline"
                    visible: bar.screen.offline
                    text: Texts.playingOffline
                    textStyle: "caption"
                    color: Theme.success
                }
            }
        }
    }
}
