import QtQuick
import Olva

// A standalone back button for screens without a navigation bar.
MButton {
    objectName: "backButton"
    text: Texts.back
    icon: "chevronLeft"
    kind: "secondary"
}
