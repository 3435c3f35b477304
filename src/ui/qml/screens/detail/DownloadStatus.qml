import QtQml
import Olva

// How a title's download shows on its controls: the icon, the tone, the label and, while the file
// is being transferred, the fraction done. Reads the model's downloads and the queue's activity.
QtObject {
    id: status
    property var model

    readonly property var downloads: model && model.downloads ? model.downloads : []
    readonly property var activity: model && model.downloadActivity ? model.downloadActivity : ({})
    readonly property var pending: downloads.filter(d => d.state === "QUEUED" || d.state === "DOWNLOADING")

    function find(itemId) {
        for (const entry of downloads)
            if (entry.id === itemId)
                return entry
        return null
    }
    function percent(entry) {
        return entry.fraction === undefined || entry.fraction === null ? -1 : Math.floor(entry.fraction * 100)
    }
    function unfinished(entry) {
        return entry !== null && entry.state !== "COMPLETED"
    }
    // { icon, tone, label, fraction (NaN when none), state ("" without a download) }
    function display(itemId) {
        Texts.language
        const entry = find(itemId)
        if (!entry)
            return { icon: "download", tone: "normal", label: Texts.downloadAction, fraction: NaN, state: "" }
        const p = percent(entry)
        const shown = (icon, tone, label, fraction) => ({ icon: icon, tone: tone, label: label,
                                                          fraction: fraction, state: entry.state })
        switch (entry.state) {
        case "COMPLETED":
            return shown("check", "success", Texts.downloadDone, NaN)
        case "FAILED":
            return shown("alert", "error", Texts.downloadFailed, NaN)
        case "PAUSED":
            return shown("resume", "normal", p >= 0 ? Texts.format("downloadPaused", [p]) : Texts.downloadPausedPlain, NaN)
        }
        if (activity.holdPlaylistId && activity.holdPlaylistId === entry.playlistId)
            return shown("pause", "warning", Texts.downloadWaitingPlayback, NaN)
        if (activity.downloadId === entry.id && !activity.wait)
            return shown("pause", "normal", p >= 0 ? Texts.format("downloadDownloading", [p]) : Texts.downloadDownloadingPlain,
                         p >= 0 ? entry.fraction : NaN)
        const position = pending.findIndex(d => d.id === entry.id)
        if (activity.wait && position === 0)
            return shown("clock", "warning", activity.wait === "provider" ? Texts.downloadWaitingProvider
                                                                         : Texts.downloadWaitingRetry, NaN)
        return shown("clock", "muted", position >= 0 ? Texts.format("downloadQueued", [position + 1]) : Texts.downloadQueuedPlain, NaN)
    }
    // What choosing the control does, by the download's state.
    function activate(itemId, seriesItemId, context) {
        const entry = find(itemId)
        if (!entry) {
            if (seriesItemId !== "")
                model.downloadEpisodesByIds(seriesItemId, [itemId])
            else
                model.downloadItemById(itemId)
        } else if (entry.state === "QUEUED" || entry.state === "DOWNLOADING") {
            model.pauseDownload(entry.id)
        } else if (entry.state === "PAUSED" || entry.state === "FAILED") {
            model.resumeDownload(entry.id)
        } else {
            Confirm.ask({ title: Texts.downloadRemoveTitle, body: Texts.downloadRemoveMessage,
                          confirmLabel: Texts.remove, cancelLabel: Texts.cancel, destructive: true, context: context },
                        function (confirmed) { if (confirmed) status.model.removeDownloads([entry.id]) })
        }
    }
    // Cancelling asks first once some bytes are on disk.
    function cancel(itemId, context) {
        const entry = find(itemId)
        if (!entry)
            return
        if (entry.bytesDownloaded <= 0) {
            model.removeDownloads([entry.id])
            return
        }
        Confirm.ask({ title: Texts.downloadCancelTitle, body: Texts.downloadCancelMessage,
                      confirmLabel: Texts.downloadCancel, cancelLabel: Texts.downloadKeep, destructive: true, context: context },
                    function (confirmed) { if (confirmed) status.model.removeDownloads([entry.id]) })
    }
}
