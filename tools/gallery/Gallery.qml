import QtQuick
import QtQuick.Window
import Olva

// One gallery page in a window that grows to fit it.
Window {
    id: window
    property string page: "controls"
    property bool rightToLeft: false

    width: 1480
    height: Math.max(400, loader.item ? loader.item.implicitHeight + 80 : 400)
    color: Theme.background
    title: "OLVA gallery"

    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: window.rightToLeft
        LayoutMirroring.childrenInherit: true

        Loader {
            id: loader
            x: 40
            y: 40
            width: parent.width - 80
            source: "qrc:/gallery/Gallery" + window.page.charAt(0).toUpperCase() + window.page.slice(1) + ".qml"
            onLoaded: item.rtl = window.rightToLeft
        }
    }
}
