import QtQuick
import Olva

// "Who's watching?": a tile per profile in stored order with its Edit button, then the add tile.
FocusScope {
    id: screen
    property var model

    readonly property var profiles: model ? model.profiles : []
    readonly property real tileSize: Theme.clamp(width / 7, 120, 190)
    readonly property var syncStatus: model && model.syncStatus ? model.syncStatus : ({})

    objectName: "profilePicker"

    Item {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.gutter(screen.width)
        anchors.rightMargin: Theme.gutter(screen.width)
        y: 18
        height: Math.max(aboutButton.height, wordmark.height) + 6

        Wordmark {
            id: wordmark
            anchors.left: parent.left
            anchors.verticalCenter: actions.verticalCenter
        }
        Row {
            id: actions
            anchors.right: parent.right
            spacing: 10
            MButton {
                id: aboutButton
                objectName: "pickerAbout"
                icon: "info"
                text: Texts.about
                onActivated: screen.model.showAbout()
            }
            MButton {
                objectName: "pickerSync"
                icon: "cloud"
                text: Texts.syncLabel
                onActivated: screen.model.showSync()
            }
        }
    }

    PageScroll {
        id: page
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 1150
        spacing: 0
        topMargin: Math.max(32 - verticalPadding, (height - contentHeight) / 2)
        bottomMargin: Math.max(0, 32 - verticalPadding)

        MText {
            objectName: "pickerTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.whoIsWatching
            textStyle: "hero"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: 8 }
        MText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.profilesTagline
            textStyle: "bodyLarge"
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: Theme.clamp(screen.height * 0.05, 24, 56) }

        // the tiles, centred row by row
        Flow {
            id: tiles
            objectName: "profileTiles"
            readonly property int perRow: Math.max(1, Math.floor((parent.width + spacing) / (screen.tileSize + spacing)))
            readonly property int count: screen.profiles.length + 1
            x: (parent.width - width) / 2
            width: Math.min(count, perRow) * (screen.tileSize + spacing) - spacing
            spacing: 28
            LayoutMirroring.enabled: false

            Repeater {
                model: screen.profiles
                delegate: Column {
                    required property var modelData
                    required property int index
                    LayoutMirroring.enabled: Texts.rightToLeft
                    spacing: 6
                    ProfileTile {
                        objectName: "profileTile" + index
                        size: screen.tileSize
                        text: modelData.name
                        label: Texts.language, Texts.format("watchAs", [modelData.name])
                        focus: index === 0
                        picture: Component {
                            ProfileAvatar { code: modelData.avatar; size: screen.tileSize; radius: 22 }
                        }
                        onActivated: screen.model.selectProfile(modelData.id)
                    }
                    MButton {
                        objectName: "profileEdit" + index
                        anchors.horizontalCenter: parent.horizontalCenter
                        kind: "ghost"
                        size: "compact"
                        icon: "pencil"
                        text: Texts.edit
                        Accessible.name: Texts.edit + " " + modelData.name
                        onActivated: screen.model.editProfile(modelData.id)
                    }
                }
            }
            ProfileTile {
                objectName: "addProfileTile"
                size: screen.tileSize
                text: Texts.addProfile
                focus: screen.profiles.length === 0
                picture: Component {
                    Rectangle {
                        color: "transparent"
                        radius: 22
                        border.width: 2
                        border.color: Theme.strongLine
                        MIcon {
                            anchors.centerIn: parent
                            name: "plus"
                            size: 44
                            color: Theme.mutedText
                        }
                    }
                }
                onActivated: screen.model.editProfile("")
            }
        }

        Item { width: 1; height: 32 }
        MText {
            objectName: "pickerFooter"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: screen.syncStatus.phase === "ready"
                  ? (Texts.language, Texts.format("profilesSynced", [screen.syncStatus.email || ""]))
                  : Texts.profilesStayLocal
            textStyle: "bodyMedium"
            color: Theme.dimText
            wrapMode: Text.Wrap
        }
    }
}
