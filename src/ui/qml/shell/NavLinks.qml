import QtQuick
import Olva

// Home and the active profile's switcher, at the end of the navigation bar. Leaving through them
// asks first when a screen holds unsaved input.
Row {
    id: links

    property var model
    property bool glass: false
    readonly property bool compact: (Window.width > 0 ? Window.width : 1e6) < Shell.compactWidth
    readonly property var profile: {
        if (!model)
            return null
        const id = model.activeProfileId
        const list = model.profiles || []
        for (let i = 0; i < list.length; ++i)
            if (list[i].id === id)
                return list[i]
        return null
    }
    readonly property bool onHome: model ? model.route === "home" : false

    // Leaves by `go` (a function), after asking when a leave guard holds unsaved input.
    function leave(go) {
        if (!model)
            return
        if (!model.hasUnsavedInput()) {
            go()
            return
        }
        Confirm.ask({
            title: Texts.discardTitle,
            body: Texts.discardBody,
            confirmLabel: Texts.discard,
            cancelLabel: Texts.keepEditing,
            context: links
        }, function (confirmed) {
            if (confirmed)
                go()
        })
    }

    objectName: "navLinks"
    visible: model !== null && model !== undefined && model.insideProfile && profile !== null
    spacing: 10

    MButton {
        id: homeButton
        objectName: "navHome"
        anchors.verticalCenter: parent.verticalCenter
        text: Texts.home
        icon: "home"
        kind: links.glass ? "glass" : "secondary"
        iconOnly: links.compact
        active: links.onHome
        Accessible.selected: links.onHome
        onActivated: if (!links.onHome) links.leave(function () { links.model.goHome() })
    }

    Surface {
        id: switcher
        objectName: "navProfile"
        anchors.verticalCenter: parent.verticalCenter
        readonly property real inner: links.compact ? 0 : Math.min(name.implicitWidth, 180) + 10
        implicitWidth: 6 + 34 + inner + (links.compact ? 6 : 14)
        implicitHeight: 44
        width: implicitWidth
        height: implicitHeight
        radius: 12
        color: links.glass ? Theme.translucentWhite : Theme.raised
        hoverColor: Theme.hover
        label: (links.profile ? links.profile.name : "") + " · " + Texts.switchProfile
        tooltip: links.compact ? label : ""
        onActivated: links.leave(function () { links.model.goProfiles() })

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 6
            spacing: 10
            ProfileAvatar {
                anchors.verticalCenter: parent.verticalCenter
                code: links.profile ? links.profile.avatar : 0
                size: 34
            }
            MText {
                id: name
                anchors.verticalCenter: parent.verticalCenter
                visible: !links.compact
                width: Math.min(implicitWidth, 180)
                text: links.profile ? links.profile.name : ""
                textStyle: "label"
                color: switcher.focusShown ? Theme.background : Theme.lightText
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }
    }
}
