import QtQuick
import Olva

// The navigation bar's back button; icon-only in a compact window.
MButton {
    property bool glass: false
    readonly property bool compact: (Window.width > 0 ? Window.width : 1e6) < Shell.compactWidth

    objectName: "navBack"
    text: Texts.back
    icon: "chevronLeft"
    kind: glass ? "glass" : "secondary"
    iconOnly: compact
}
