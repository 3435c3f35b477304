import QtQuick
import Olva

// While the title a route needs is being read.
Item {
    objectName: "loadingPage"
    Spinner {
        anchors.centerIn: parent
        size: 56
        color: Theme.accent
    }
}
