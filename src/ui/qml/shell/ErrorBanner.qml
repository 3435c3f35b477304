import QtQuick
import Olva

// The failure of the last action, over the bottom of the screen until dismissed.
MBanner {
    id: banner

    property var model

    objectName: "errorBanner"
    tone: "error"
    title: model ? model.error : ""
    actionText: Texts.dismiss
    actionIcon: "close"
    width: Math.min(640, (parent ? parent.width : 672) - 32)
    onActionTriggered: if (model) model.dismissError()
}
