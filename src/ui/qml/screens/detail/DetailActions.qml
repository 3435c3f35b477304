import QtQuick
import Olva

// The title's actions in their order, as many as the width class allows, the rest under "More".
// An action is { key, label, icon, kind, enabled, action }; "download" (a movie's or episode's
// download control) and "seasonDownload" (a series' episodes) are controls of their own.
// Every possible button exists once and shows while its action is among the first ones, so a
// change of the list never rebuilds a button or takes the focus away from it.
Flow {
    id: actions
    property var entries: []
    property int shownCount: 3
    property Component titleDownload
    property Component seasonDownload
    readonly property var shownByKey: {
        const map = {}
        for (const entry of entries.slice(0, shownCount))
            map[entry.key] = entry
        return map
    }
    readonly property var rest: entries.slice(shownCount).filter(a => a.key !== "download" && a.key !== "seasonDownload")
    // the first button shown, which takes focus when nothing else is to be focused
    readonly property Item primary: {
        for (let i = 0; i < repeater.count; ++i) {
            const slot = repeater.itemAt(i)
            if (slot && slot.visible && slot.item)
                return slot.item
        }
        return null
    }

    spacing: 10

    Repeater {
        id: repeater
        model: ["continue-series", "play", "startOver", "favorite", "download", "seasonDownload", "trailer", "tmdb", "refresh"]
        delegate: Loader {
            id: slot
            required property string modelData
            readonly property var entry: actions.shownByKey[modelData] || null
            visible: entry !== null
            active: modelData === "download" || modelData === "seasonDownload" ? entry !== null : true
            sourceComponent: modelData === "download" ? actions.titleDownload
                           : modelData === "seasonDownload" ? actions.seasonDownload : button
            Component {
                id: button
                MButton {
                    objectName: "detailAction-" + slot.modelData
                    text: slot.entry ? slot.entry.label : ""
                    icon: slot.entry ? slot.entry.icon || "" : ""
                    kind: slot.entry ? slot.entry.kind || "secondary" : "secondary"
                    size: "large"
                    enabled: slot.entry !== null && slot.entry.enabled !== false
                    onActivated: if (slot.entry) slot.entry.action()
                }
            }
        }
    }
    MoreActions {
        objectName: "detailMoreActions"
        actions: actions.rest
        size: "large"
    }
}
