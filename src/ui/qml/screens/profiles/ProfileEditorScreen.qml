import QtQuick
import Olva

// Creates a profile or edits one: a preview of the avatar and name beside (or above) the form.
// Validation messages of the model land in the banner and the typed name stays.
GuardedForm {
    id: screen

    readonly property string profileId: model && model.editingProfileId ? model.editingProfileId : ""
    readonly property var profile: {
        const list = model ? model.profiles : []
        for (let i = 0; i < list.length; ++i)
            if (list[i].id === profileId)
                return list[i]
        return null
    }
    readonly property bool existing: profile !== null
    readonly property bool busy: model ? model.busy : false
    readonly property bool wide: width >= 900

    property string name: profile ? profile.name : ""
    property int avatar: profile ? profile.avatar : 0

    // The code of a (face, colour) pair: the first five avatars keep their small codes.
    function avatarCode(face, colour) {
        const small = [[0, 0], [6, 1], [7, 2], [8, 3], [4, 4]]
        for (let i = 0; i < small.length; ++i)
            if (small[i][0] === face && small[i][1] === colour)
                return i
        return face * 8 + colour + 100
    }

    function save() {
        if (!busy)
            model.saveProfile(nameField.text, avatar)
    }

    objectName: "profileEditor"
    value: name + "\u0000" + avatar

    NavBar {
        id: bar
        anchors.top: parent.top
        anchors.topMargin: Theme.pagePadding(screen.height)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.gutter(screen.width)
        anchors.rightMargin: Theme.gutter(screen.width)
        model: screen.model
        backEnabled: !screen.busy
        onBack: screen.leave(function () { screen.model.back() })
    }

    PageScroll {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        Item { width: 1; height: 24 }
        Eyebrow { anchors.left: parent.left; text: Texts.profiles }
        Item { width: 1; height: 4 }
        MText {
            objectName: "editorHeading"
            width: parent.width
            text: screen.existing ? Texts.editProfile : Texts.createAProfile
            textStyle: "headline"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: 28 }

        Grid {
            width: parent.width
            columns: screen.wide ? 2 : 1
            columnSpacing: 40
            rowSpacing: 28

            // preview
            Rectangle {
                objectName: "profilePreview"
                width: screen.wide ? 340 : parent.width
                height: previewColumn.implicitHeight + 72
                radius: 24
                color: Theme.surface
                Column {
                    id: previewColumn
                    x: 16
                    y: 36
                    width: parent.width - 32
                    ProfileAvatar {
                        objectName: "previewAvatar"
                        anchors.horizontalCenter: parent.horizontalCenter
                        code: screen.avatar
                        size: screen.wide ? 176 : 120
                        radius: 32
                    }
                    Item { width: 1; height: 16 }
                    MText {
                        objectName: "previewName"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: screen.name.trim() !== "" ? screen.name.trim() : " "
                        textStyle: "titleLarge"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Item { width: 1; height: 8 }
                    MText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: Texts.language, Texts.format("avatarSummary", [Avatars.faceName(Avatars.faceOf(screen.avatar)),
                                                                           Avatars.colorName(Avatars.colorOf(screen.avatar))])
                        textStyle: "bodyMedium"
                        color: Theme.mutedText
                        wrapMode: Text.Wrap
                    }
                    Item { width: 1; height: 16 }
                    MText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: Texts.avatarAnyBackground
                        textStyle: "caption"
                        color: Theme.dimText
                        wrapMode: Text.Wrap
                    }
                }
            }

            // form
            Column {
                width: screen.wide ? parent.width - 340 - 40 : parent.width
                spacing: 0

                MTextField {
                    id: nameField
                    objectName: "profileName"
                    label: Texts.profileName
                    text: screen.name
                    enabled: !screen.busy
                    action: "next"
                    focus: true
                    autofocus: !screen.existing
                    onTextChanged: screen.name = text
                }
                Item { width: 1; height: 24 }
                AvatarChooser {
                    width: parent.width
                    face: Avatars.faceOf(screen.avatar)
                    colour: Avatars.colorOf(screen.avatar)
                    onChosen: (face, colour) => screen.avatar = screen.avatarCode(face, colour)
                }
                Item { width: 1; height: 20; visible: errorBanner.visible }
                MBanner {
                    id: errorBanner
                    objectName: "profileError"
                    width: parent.width
                    visible: screen.model && screen.model.error !== ""
                    tone: "error"
                    title: screen.model ? screen.model.error : ""
                }
                Item { width: 1; height: 24 }
                Flow {
                    width: parent.width
                    spacing: 12
                    MButton {
                        objectName: "profileSave"
                        kind: "primary"
                        text: screen.busy ? Texts.saving : Texts.save
                        enabled: !screen.busy
                        onActivated: screen.save()
                    }
                    MButton {
                        objectName: "profileCancel"
                        text: Texts.cancel
                        enabled: !screen.busy
                        onActivated: screen.leave(function () { screen.model.back() })
                    }
                }
                Column {
                    visible: screen.existing
                    width: parent.width
                    Item { width: 1; height: 24 }
                    Rectangle { width: parent.width; height: 1; color: Theme.line }
                    Item { width: 1; height: 20 }
                    MButton {
                        objectName: "profileDelete"
                        anchors.left: parent.left
                        kind: "destructive"
                        icon: "trash"
                        text: Texts.deleteProfile
                        enabled: !screen.busy
                        onActivated: Confirm.ask({
                            title: Texts.format("deleteProfileName", [screen.profile.name]),
                            body: Texts.deleteProfileBody,
                            confirmLabel: Texts["delete"],
                            cancelLabel: Texts.keepProfile,
                            leading: deleteLeading,
                            context: screen
                        }, function (confirmed) {
                            if (confirmed)
                                screen.model.deleteProfile()
                        })
                    }
                }
            }
        }
    }

    Component {
        id: deleteLeading
        ProfileAvatar {
            code: screen.profile ? screen.profile.avatar : 0
            size: 64
            radius: 16
        }
    }
}
