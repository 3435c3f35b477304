pragma Singleton
import QtQuick
import Olva

// Colours, type, spacing and layout measures shared by every screen. Screens take sizes,
// colours and type from here, never from literals.
QtObject {
    id: theme

    // Colour tokens
    readonly property color background: "#0B0D13"
    readonly property color surface: "#141822"
    readonly property color raised: "#1C2130"
    readonly property color hover: "#262C3D"
    readonly property color line: "#30374A"
    readonly property color strongLine: "#3A4256"
    readonly property color text: "#F4F5F8"
    readonly property color lightText: "#E9EBF1"
    readonly property color softText: "#C9CDD8"
    readonly property color mutedText: "#A7ADBD"
    readonly property color dimText: "#8C93A6"
    readonly property color accent: "#FF385C"
    readonly property color accentStrong: "#D91E45"
    readonly property color accentSoft: "#FF5C7A"
    readonly property color accentTint: "#29FF385C"
    readonly property color error: "#FF6B81"
    readonly property color errorText: "#FF8A9C"
    readonly property color success: "#3DD68C"
    readonly property color warning: "#F5B544"
    readonly property color disabledText: "#4A5163"
    readonly property color focusRing: "#29FFFFFF"
    readonly property color glass: "#1FFFFFFF"
    readonly property color destructiveTint: "#24FF6B81"
    readonly property color translucentWhite: "#24FFFFFF"
    readonly property color translucentWhiteHover: "#33FFFFFF"
    readonly property color scrim: "#CC0B0D13"
    // older names, kept for the screens that use them
    readonly property color muted: mutedText

    // Type: "Manrope" for text, "Outfit" for headings; Arabic falls back to Noto (set up with the fonts)
    readonly property string textFamily: "Manrope"
    readonly property string headingFamily: "Outfit"
    readonly property string bodyFamily: textFamily
    readonly property string displayFamily: headingFamily
    // the viewer's text scaling from the desktop; 1 when it sets none
    property real textScale: TextScaling.factor
    readonly property int bodySize: Math.round(16 * textScale)

    // name: [family, weight, size, line height, letter spacing, capitals]
    readonly property var styles: ({
        eyebrow: ["Manrope", 800, 12, 1.35, 1.4, true],
        caption: ["Manrope", 600, 13, 1.4, 0, false],
        labelSmall: ["Manrope", 700, 13, 1.4, 0, false],
        label: ["Manrope", 700, 15, 1.35, 0, false],
        bodyMedium: ["Manrope", 500, 15, 1.45, 0, false],
        body: ["Manrope", 500, 16, 1.5, 0, false],
        bodyLarge: ["Manrope", 500, 17, 1.55, 0, false],
        titleMedium: ["Manrope", 700, 17, 1.4, 0, false],
        titleLarge: ["Manrope", 700, 20, 1.35, 0, false],
        headlineSmall: ["Outfit", 600, 26, 1.25, 0, false],
        headline: ["Outfit", 600, 0, 1.2, 0, false],
        hero: ["Outfit", 600, 0, 1.15, 0, false],
        display: ["Outfit", 600, 0, 1.1, -0.5, false],
        wordmark: ["Outfit", 700, 26, 1.0, 0.5, false]
    })

    function clamp(value, low, high) { return Math.max(low, Math.min(high, value)) }

    // Sizes of the styles that follow the window width
    function headlineSize(width) { return clamp(width / 48, 26, 40) }
    function heroSize(width) { return clamp(width / 30, 30, 54) }
    function displaySize(width) { return clamp(width / 26, 32, 60) }

    function styleSize(style, width) {
        switch (style) {
        case "headline": return headlineSize(width)
        case "hero": return heroSize(width)
        case "display": return displaySize(width)
        default: return styles[style][2]
        }
    }

    // The font of a type style; `width` is the window width, used by headline, hero and display.
    function font(style, width) {
        const s = styles[style] || styles.body
        return Qt.font({
            family: s[0],
            weight: s[1],
            pixelSize: Math.round(styleSize(style, width || 0) * textScale),
            letterSpacing: s[4],
            capitalization: s[5] ? Font.AllUppercase : Font.MixedCase
        })
    }

    function lineHeight(style, width) {
        const s = styles[style] || styles.body
        return Math.round(styleSize(style, width || 0) * textScale * s[3])
    }

    // Spacing steps
    readonly property int spaceXs: 4
    readonly property int spaceS: 8
    readonly property int spaceM: 12
    readonly property int spaceL: 16
    readonly property int spaceXl: 24
    readonly property int spaceXxl: 32
    readonly property int radius: 12
    readonly property int contentMaxWidth: 1180

    // Layout measures
    function gutter(width) { return clamp(width * 0.04, 16, 64) }
    function pagePadding(height) { return clamp(height * 0.024, 12, 32) }

    // The width class of a window width ("compact" … "widest"); larger text moves a window into a
    // narrower class.
    function widthClassOf(width) { return ScreenMeasures.widthClassOf(width, bodySize) }

    // Motion
    readonly property int focusInMs: 150
    readonly property int focusOutMs: 90
    readonly property int tooltipDelayMs: 500
}
