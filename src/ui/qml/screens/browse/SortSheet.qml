import QtQuick
import QtQuick.Controls
import Olva

// The category order and the title order of the library on screen; unsupported title orders are
// shown disabled with the reason.
Popup {
    id: sheet
    property var appModel
    readonly property var sheetState: appModel ? appModel.sortSheet : ({})
    readonly property string library: sheetState.library || "LIVE"

    objectName: "sortSheet"
    parent: Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 480, 480)
    height: Math.min(parent ? parent.height - 48 : 640, body.implicitHeight + 48)
    padding: 24
    background: Rectangle { color: Theme.surface; radius: 20; border.color: Theme.line }
    Overlay.modal: Rectangle { color: Theme.scrim }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: body
            width: parent.width
            spacing: 8
            MText {
                width: parent.width
                text: Texts.sortTitle[sheet.library] || ""
                textStyle: "titleLarge"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            MText { text: Texts.sortCategories; textStyle: "eyebrow"; color: Theme.mutedText; topPadding: 8 }
            Repeater {
                model: [
                    { code: "provider", label: Texts.sortProvider },
                    { code: "name", label: Texts.sortName },
                    { code: "name-desc", label: Texts.sortNameDesc }
                ]
                delegate: ChoiceRow {
                    required property var modelData
                    required property int index
                    objectName: "sortCategory-" + modelData.code
                    width: body.width
                    focus: index === 0
                    text: modelData.label
                    label: modelData.label
                    selected: sheet.sheetState.categoryOrder === modelData.code
                    onActivated: sheet.appModel.saveLibrarySort(modelData.code, "")
                }
            }
            MText { text: Texts.sortTitles[sheet.library] || ""; textStyle: "eyebrow"; color: Theme.mutedText; topPadding: 8 }
            Repeater {
                model: sheet.sheetState.titleOrders || []
                delegate: ChoiceRow {
                    required property var modelData
                    objectName: "sortTitle-" + modelData.code
                    width: body.width
                    text: modelData.label
                    detail: modelData.reason
                    label: modelData.reason !== "" ? modelData.label + ", " + modelData.reason : modelData.label
                    enabled: modelData.enabled
                    selected: sheet.sheetState.effectiveTitleOrder === modelData.code
                    onActivated: sheet.appModel.saveLibrarySort("", modelData.code)
                }
            }
            Item {
                width: parent.width
                height: 56
                MText {
                    anchors.left: parent.left
                    anchors.right: reset.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.sortRemembered[sheet.library] || ""
                    textStyle: "caption"
                    color: Theme.mutedText
                    wrapMode: Text.Wrap
                }
                MButton {
                    id: reset
                    objectName: "sortReset"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "ghost"
                    text: Texts.sortReset
                    label: text
                    enabled: sheet.sheetState.resetEnabled === true
                    onActivated: sheet.appModel.saveLibrarySort("provider", "provider")
                }
            }
        }
    }
}
