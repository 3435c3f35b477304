pragma Singleton
import QtQuick

// Colours, type and spacing shared by every screen.
QtObject {
    readonly property color background: "#0B0D13"
    readonly property color surface: "#141822"
    readonly property color accent: "#FF385C"
    readonly property color text: "#F4F5F8"
    readonly property color muted: "#A7ADBD"
    readonly property color error: "#FF6B6B"

    readonly property string bodyFamily: "Manrope"
    readonly property string displayFamily: "Outfit"
    readonly property int bodySize: 16
    readonly property int titleSize: 22
}
