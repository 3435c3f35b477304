import QtQuick
import QtQuick.Window
import Olva

Window {
    id: window
    required property AppLauncher launcher

    width: 1440
    height: 900
    minimumWidth: 800
    minimumHeight: 560
    color: Theme.background
    title: Texts.appName
    visible: true

    Component.onCompleted: {
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
        requestActivate()
    }

    // The outermost boundary, found by debugging tools under this name.
    Item {
        objectName: "debugBoundary"
        anchors.fill: parent
        LayoutMirroring.enabled: Texts.rightToLeft
        LayoutMirroring.childrenInherit: true

        Loader {
            anchors.fill: parent
            focus: true
            sourceComponent: {
                switch (window.launcher.phase) {
                case AppLauncher.StorageFailed: return storageFailed
                case AppLauncher.Ready: return shell
                default: return null
                }
            }
        }
    }

    Component { id: storageFailed; StorageFailedPage {} }
    Component { id: shell; OlvaApp { model: window.launcher.model } }
}
