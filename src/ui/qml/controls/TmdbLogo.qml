import QtQuick
import Olva

// The metadata source's logo: its name in a rounded tag with the service's colours.
Rectangle {
    implicitWidth: name.implicitWidth + 16
    implicitHeight: 22
    radius: 6
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#90CEA1" }
        GradientStop { position: 1; color: "#01B4E4" }
    }
    Accessible.role: Accessible.Graphic
    Accessible.name: "TMDB"

    Text {
        id: name
        anchors.centerIn: parent
        text: "TMDB"
        color: "#0D253F"
        font.family: Theme.headingFamily
        font.weight: 700
        font.pixelSize: 13
        font.letterSpacing: 1
        Accessible.ignored: true
    }
}
