import QtQuick
import Olva

// Every icon with its name, then the direction-bound ones and the playback "play" in the accent.
Column {
    property bool rtl: false
    function t(en, ar) { return rtl ? ar : en }
    spacing: 28

    GallerySection {
        title: t("Icons, 32 px", "الرموز، 32 بكسل")
        Flow {
            width: parent.width
            spacing: 10
            Repeater {
                model: ["play", "pause", "seekBack", "seekForward", "restart", "aspect", "speed", "audio",
                    "subtitles", "live", "next", "previous", "close", "star", "starFilled", "history", "grid",
                    "pencil", "plus", "refresh", "trash", "check", "chevronLeft", "chevronRight", "menu", "more",
                    "calendar", "info", "alert", "warning", "external", "film", "tv", "search", "list", "lock",
                    "cloud", "home", "sort", "settings", "eye", "eyeOff", "fullscreen", "exitFullscreen",
                    "volume", "volumeLow", "mute", "download", "pauseLine", "resume", "clock", "moveTop"]
                Rectangle {
                    required property string modelData
                    width: 128
                    height: 96
                    radius: 12
                    color: Theme.surface
                    MIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 16
                        name: modelData
                        size: 32
                    }
                    MText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 62
                        text: modelData
                        textStyle: "caption"
                        color: Theme.mutedText
                    }
                }
            }
        }
    }
    GallerySection {
        title: t("Sizes and colours", "المقاسات والألوان")
        Row {
            spacing: 24
            MIcon { name: "play"; size: 48; color: Theme.accent; objectName: "accentPlay" }
            MIcon { name: "pause"; size: 48; color: Theme.accent }
            MIcon { name: "starFilled"; size: 48; color: Theme.warning }
            MIcon { name: "check"; size: 48; color: Theme.success }
            MIcon { name: "alert"; size: 48; color: Theme.error }
            MIcon { name: "seekBack"; size: 48; overlay: "10" }
            MIcon { name: "seekForward"; size: 48; overlay: "10" }
            MIcon { name: "settings"; size: 16 }
            MIcon { name: "search"; size: 16 }
            MIcon { name: "close"; size: 16 }
        }
    }
    GallerySection {
        title: t("Direction: chevrons follow the layout, playback icons do not",
                 "الاتجاه: الأسهم تتبع التخطيط، ورموز التشغيل لا تتبعه")
        Row {
            spacing: 24
            Repeater {
                model: ["chevronLeft", "chevronRight", "next", "previous", "seekForward", "play"]
                Column {
                    required property string modelData
                    spacing: 6
                    MIcon { name: modelData; size: 40 }
                    MText { text: modelData; textStyle: "caption"; color: Theme.mutedText }
                }
            }
        }
    }
}
