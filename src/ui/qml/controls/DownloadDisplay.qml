import QtQuick
import Olva

// How a download reads wherever it is shown: its icon, label, tone (normal, success, error,
// warning or muted) and, while it is being transferred, its fraction. `download` is a map of the
// model's download list (null: not downloaded); `activity` the model's download activity;
// `downloads` the whole list, in queue order, for the place in the queue.
QtObject {
    id: display

    property var download: null
    property var activity: ({})
    property var downloads: []

    readonly property string state: download && download.state ? download.state : ""
    readonly property bool pending: state === "QUEUED" || state === "DOWNLOADING"
    readonly property bool transferring: pending && !held && activity && activity.downloadId === download.id
    readonly property bool held: pending && !!activity && !!activity.holdPlaylistId
                                 && activity.holdPlaylistId === download.playlistId
    readonly property real fraction: download && download.fraction !== undefined && download.fraction !== null
                                     ? download.fraction : NaN
    readonly property int percent: isNaN(fraction) ? -1 : Math.floor(fraction * 100)
    // 1-based among the pending downloads; 0 when not pending
    readonly property int queuePlace: {
        if (!pending)
            return 0
        let place = 0
        for (const entry of downloads || []) {
            if (entry.state !== "QUEUED" && entry.state !== "DOWNLOADING")
                continue
            ++place
            if (entry.id === download.id)
                return place
        }
        return 0
    }
    readonly property string kind: {
        if (!download || state === "")
            return "none"
        if (state === "COMPLETED" || state === "FAILED" || state === "PAUSED")
            return state.toLowerCase()
        if (held)
            return "held"
        if (transferring)
            return "transferring"
        if (activity && activity.wait && queuePlace === 1)
            return "waiting"
        return "queued"
    }
    readonly property string icon: ({
        none: "download", completed: "check", failed: "alert", paused: "resume", held: "pause",
        transferring: "pause", waiting: "clock", queued: "clock"
    })[kind]
    readonly property string tone: ({
        none: "normal", completed: "success", failed: "error", paused: "normal", held: "warning",
        transferring: "normal", waiting: "warning", queued: "muted"
    })[kind]
    readonly property color color: tone === "success" ? Theme.success : tone === "error" ? Theme.error
                                 : tone === "warning" ? Theme.warning : tone === "muted" ? Theme.mutedText
                                 : Theme.lightText
    readonly property string label: {
        Texts.language
        switch (kind) {
        case "none": return Texts.downloadAction
        case "completed": return Texts.downloadDone
        case "failed": return Texts.downloadFailed
        case "paused": return percent >= 0 ? Texts.format("downloadPaused", [percent]) : Texts.downloadPausedPlain
        case "held": return Texts.downloadWaitingPlayback
        case "transferring":
            return percent >= 0 ? Texts.format("downloadDownloading", [percent]) : Texts.downloadDownloadingPlain
        case "waiting":
            return activity.wait === "provider" ? Texts.downloadWaitingProvider : Texts.downloadWaitingRetry
        }
        return queuePlace > 0 ? Texts.format("downloadQueued", [queuePlace]) : Texts.downloadQueuedPlain
    }
}
