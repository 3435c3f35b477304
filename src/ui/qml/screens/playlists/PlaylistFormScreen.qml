import QtQuick
import QtQuick.Dialogs
import Olva

// Adds a playlist of one of the three types, or edits one. Every change goes to the model's draft,
// so what is typed survives a failed validation; leaving with changes asks first.
GuardedForm {
    id: screen

    property bool editing: model ? model.route === "editPlaylist" : false
    readonly property var draft: model && model.playlistDraft ? model.playlistDraft : ({})
    readonly property string type: draft.type || "xtream"
    readonly property string address: draft.url !== undefined ? draft.url : (draft.server || "")
    readonly property string fileName: draft.fileName || ""
    readonly property bool busy: model ? model.busy : false
    readonly property bool wide: width >= 900

    // A copy of the draft with `changes` applied, handed to the model.
    function edit(changes) {
        const next = {}
        for (const key in draft)
            next[key] = draft[key]
        for (const key in changes)
            next[key] = changes[key]
        if (changes.url !== undefined)
            next.server = changes.url
        model.updatePlaylistDraft(next)
    }

    // The address field received `text`; two or more characters at once count as a paste, which
    // may fill in the account from a get.php link.
    function editAddress(text) {
        if (text === address)
            return
        edit({ url: text, pasted: text.length - address.length >= 2 })
    }

    function chooseFile(url) {
        const text = url.toString()
        const path = decodeURIComponent(text.replace(/^file:\/\//, ""))
        edit({ path: path, fileName: path.substring(path.lastIndexOf("/") + 1) })
    }

    function submit() {
        if (busy || !model)
            return
        if (editing)
            model.savePlaylist(draft)
        else
            model.addPlaylist(draft)
    }

    objectName: "playlistForm"
    value: [draft.name || "", address, draft.username || "", draft.password || "",
            draft.allowHttp ? "1" : "0", type, fileName].join("\u0000")

    FileDialog {
        id: fileDialog
        title: Texts.chooseFile
        nameFilters: ["M3U (*.m3u *.m3u8)", "* (*)"]
        onAccepted: screen.chooseFile(selectedFile)
    }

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

        Grid {
            id: layout
            width: parent.width
            columns: screen.wide ? 2 : 1
            columnSpacing: 48
            rowSpacing: 28
            readonly property real textWidth: screen.wide ? (width - columnSpacing) * 4 / 9 : width
            readonly property real formWidth: screen.wide ? (width - columnSpacing) * 5 / 9 : width

            Column {
                width: layout.textWidth
                spacing: 10
                Eyebrow { anchors.left: parent.left; text: Texts.playlists }
                MText {
                    objectName: "formHeading"
                    width: parent.width
                    text: screen.editing ? Texts.editPlaylist : Texts.connectYourPlaylist
                    textStyle: "headline"
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                }
                MText {
                    objectName: "formHint"
                    width: parent.width
                    text: screen.editing ? Texts.editPlaylistHint
                        : screen.type === "xtream" ? Texts.connectHint : Texts.m3uHint
                    textStyle: "bodyLarge"
                    color: Theme.softText
                    wrapMode: Text.Wrap
                }
                Row {
                    width: parent.width
                    spacing: 8
                    topPadding: 6
                    MIcon { name: "lock"; size: 18; color: Theme.dimText }
                    MText {
                        width: parent.width - 26
                        text: Texts.credentialsNote
                        textStyle: "caption"
                        color: Theme.dimText
                        wrapMode: Text.Wrap
                    }
                }
            }

            Column {
                width: layout.formWidth
                spacing: 20

                MTextField {
                    id: nameField
                    objectName: "playlistName"
                    label: Texts.playlistName
                    text: screen.draft.name || ""
                    focus: true
                    autofocus: true
                    action: screen.type === "m3uFile" ? "done" : "next"
                    onTextChanged: if (text !== (screen.draft.name || "")) screen.edit({ name: text })
                    onSubmitted: screen.submit()
                }

                Column {
                    visible: !screen.editing
                    width: parent.width
                    spacing: 10
                    MText {
                        anchors.left: parent.left
                        text: Texts.playlistType
                        textStyle: "labelSmall"
                        color: Theme.softText
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: [["xtream", Texts.typeXtream], ["m3uUrl", Texts.typeM3uLink],
                                    ["m3uFile", Texts.typeM3uFile]]
                            delegate: MChip {
                                required property var modelData
                                objectName: "type_" + modelData[0]
                                text: modelData[1]
                                selected: screen.type === modelData[0]
                                onActivated: screen.edit({ type: modelData[0] })
                            }
                        }
                    }
                }

                MTextField {
                    id: addressField
                    objectName: "playlistAddress"
                    visible: screen.type !== "m3uFile"
                    label: screen.type === "xtream" ? Texts.serverUrl : Texts.m3uLink
                    placeholder: screen.type === "xtream" ? "https://provider.example:8080"
                                                          : "https://provider.example/playlist.m3u"
                    text: screen.address
                    action: screen.type === "xtream" ? "next" : "done"
                    onTextChanged: screen.editAddress(text)
                    onSubmitted: screen.submit()
                }
                MTextField {
                    objectName: "playlistUsername"
                    visible: screen.type === "xtream"
                    label: Texts.username
                    text: screen.draft.username || ""
                    onTextChanged: if (text !== (screen.draft.username || "")) screen.edit({ username: text })
                }
                MTextField {
                    objectName: "playlistPassword"
                    visible: screen.type === "xtream"
                    label: Texts.password
                    hidden: true
                    hint: screen.editing ? Texts.leaveBlankToKeepPassword : ""
                    text: screen.draft.password || ""
                    action: "done"
                    onTextChanged: if (text !== (screen.draft.password || "")) screen.edit({ password: text })
                    onSubmitted: screen.submit()
                }

                Flow {
                    visible: screen.type === "m3uFile"
                    width: parent.width
                    spacing: 14
                    MButton {
                        objectName: "chooseFile"
                        icon: "list"
                        text: screen.editing ? Texts.replaceFile : Texts.chooseFile
                        onActivated: fileDialog.open()
                    }
                    MText {
                        objectName: "chosenFileName"
                        height: 44
                        width: Math.min(implicitWidth, parent.width)
                        verticalAlignment: Text.AlignVCenter
                        text: screen.fileName !== "" ? screen.fileName : Texts.noFileChosen
                        color: screen.fileName !== "" ? Theme.text : Theme.dimText
                        elide: Text.ElideMiddle
                    }
                }

                CheckboxRow {
                    objectName: "allowHttp"
                    visible: screen.type !== "m3uFile"
                    text: Texts.allowHttp
                    checked: screen.draft.allowHttp === true
                    onToggled: (value) => screen.edit({ allowHttp: value })
                }

                MBanner {
                    objectName: "playlistError"
                    width: parent.width
                    visible: screen.model && screen.model.error !== ""
                    tone: "error"
                    title: screen.model ? screen.model.error : ""
                }

                MButton {
                    objectName: "playlistSubmit"
                    anchors.left: parent.left
                    kind: "primary"
                    size: "large"
                    text: screen.editing ? Texts.saveChanges : Texts.connectPlaylist
                    enabled: !screen.busy
                    onActivated: screen.submit()
                }
            }
        }
    }
}
