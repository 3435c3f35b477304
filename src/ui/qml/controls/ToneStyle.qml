import QtQuick
import Olva

// The icon and colour of a tone: neutral, error or warning.
QtObject {
    property string tone: "neutral"
    readonly property string icon: tone === "error" ? "alert" : tone === "warning" ? "warning" : "info"
    readonly property color color: tone === "error" ? Theme.error : tone === "warning" ? Theme.warning
                                 : tone === "success" ? Theme.success : Theme.mutedText
}
