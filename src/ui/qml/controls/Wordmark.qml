import QtQuick
import Olva

// The product name in the wordmark style.
MText {
    text: "OLVA"
    textStyle: "wordmark"
    color: Theme.accent
    Accessible.role: Accessible.StaticText
    Accessible.name: "OLVA"
}
