import QtQuick
import Olva

// Text in one of the theme's type styles. Alignment is explicit so that it follows the layout
// direction; wrapped text gets the style's line height.
Text {
    property string textStyle: "body"
    // the window width, for the styles that grow with it
    property real scaleWidth: Window.width

    font: Theme.font(textStyle, scaleWidth)
    color: Theme.text
    horizontalAlignment: Text.AlignLeft
    lineHeightMode: wrapMode === Text.NoWrap ? Text.ProportionalHeight : Text.FixedHeight
    lineHeight: wrapMode === Text.NoWrap ? 1 : Theme.lineHeight(textStyle, scaleWidth)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
