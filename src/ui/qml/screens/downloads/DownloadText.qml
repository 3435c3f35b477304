import QtQuick
import Olva

// The texts the downloads screens build from a download map, and the questions they ask before
// deleting. `appModel` formats sizes; `context` is an item in the window the questions open over.
QtObject {
    id: helper

    property var appModel
    property Item context

    // "Series · Episode" for an episode, the title for a movie.
    function titleOf(download) {
        if (!download || !download.title)
            return ""
        return download.kind === "EPISODE" && download.seriesTitle ? download.seriesTitle + " · " + download.title
                                                                   : download.title
    }
    function bytes(count) {
        return appModel ? appModel.formatBytes(count || 0) : ""
    }
    // The file's size once finished, else what has arrived so far.
    function sizeOf(download) {
        if (!download)
            return ""
        return bytes(download.state === "COMPLETED" && download.totalBytes > 0 ? download.totalBytes
                                                                              : download.bytesDownloaded)
    }
    // A steady placeholder colour per title, for artwork that has not arrived.
    function seedOf(value) {
        const text = value ? String(value) : ""
        let hash = 0
        for (let i = 0; i < text.length; ++i)
            hash = (hash * 31 + text.charCodeAt(i)) | 0
        return Math.abs(hash)
    }
    function artOf(url) {
        return url ? String(url) : ""
    }
    function isPending(download) {
        return download.state === "QUEUED" || download.state === "DOWNLOADING"
    }

    // A finished download is deleted only after the viewer agrees.
    function confirmRemove(ids, done) {
        Confirm.ask({ title: Texts.downloadRemoveTitle, body: Texts.downloadRemoveMessage,
                      confirmLabel: Texts.remove, cancelLabel: Texts.cancel, context: helper.context },
                    function (confirmed) {
                        if (!confirmed)
                            return
                        helper.appModel.removeDownloads(ids)
                        if (done)
                            done()
                    })
    }
    // An unfinished one asks only when some of it has arrived already.
    function cancel(download) {
        if (download.bytesDownloaded <= 0) {
            appModel.removeDownloads([download.id])
            return
        }
        Confirm.ask({ title: Texts.downloadCancelTitle, body: Texts.downloadCancelMessage,
                      confirmLabel: Texts.downloadCancel, cancelLabel: Texts.downloadKeep, context: helper.context },
                    function (confirmed) {
                        if (confirmed)
                            helper.appModel.removeDownloads([download.id])
                    })
    }
    function cancelLabel(download) {
        const title = titleOf(download)
        return title !== "" ? Texts.downloadCancel + ", " + title : Texts.downloadCancel
    }
}
