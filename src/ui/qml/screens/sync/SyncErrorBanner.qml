import QtQuick
import Olva

// The last sync failure: an error while signing in, a warning once sync is on.
MBanner {
    property var status: ({})

    objectName: "syncError"
    visible: typeof status.error === "string" && status.error !== ""
    tone: status.phase === "ready" ? "warning" : "error"
    title: visible ? status.error : ""
}
