// The download queue's commands, playing a finished download, and the downloads screens' own state.

#include "state/app_model.h"

#include "state/services.h"

#include "data/downloads/download_repository.h"
#include "text/message_table.h"

// Values outside the three cases fall back to "movies", the same text as the first tab.
QString name(DownloadTab tab)
{
    switch (tab) {
    case DownloadTab::movies:
        return QStringLiteral("movies");
    case DownloadTab::series:
        return QStringLiteral("series");
    case DownloadTab::queue:
        return QStringLiteral("queue");
    }
    return QStringLiteral("movies");
}

// The inverse of name: "queue" gives DownloadTab::queue, and any text that name never produces,
// including a different letter case, gives no tab.
std::optional<DownloadTab> downloadTabFrom(const QString& text)
{
    for (const DownloadTab tab : {DownloadTab::movies, DownloadTab::series, DownloadTab::queue})
        if (name(tab) == text)
            return tab;
    return std::nullopt;
}

void AppModel::download(std::vector<CatalogItem> episodes, std::optional<CatalogItem> item)
{
    // The task is started and not awaited; its failure is reported from inside runDownload.
    runDownload(std::move(episodes), std::move(item));
}

QCoro::Task<void> AppModel::runDownload(std::vector<CatalogItem> episodes, std::optional<CatalogItem> item)
{
    // Guards the step after the await: if the model was destroyed while queueing, no state is
    // touched.
    const QPointer<AppModel> self = this;
    bool failed = false;
    try {
        auto queueing = services_.downloads.enqueue(std::move(episodes), std::move(item));
        co_await std::move(queueing);
    } catch (...) {
        failed = true;
    }
    if (self && failed)
        set([](AppState& s) { s.error = S().errQueueDownload; });
}

// The command runs synchronously, so the callers' lambdas can capture their arguments by
// reference. Any exception becomes the fixed save-changes banner.
void AppModel::commandQueue(const std::function<void(DownloadRepository&)>& command)
{
    try {
        command(services_.downloads);
    } catch (...) {
        set([](AppState& s) { s.error = S().errSaveChanges; });
    }
}

void AppModel::pauseDownload(const QString& id)
{
    commandQueue([&](DownloadRepository& queue) { queue.pause(id); });
}

void AppModel::resumeDownload(const QString& id)
{
    commandQueue([&](DownloadRepository& queue) { queue.resume(id); });
}

void AppModel::removeDownloads(const QStringList& ids)
{
    commandQueue([&](DownloadRepository& queue) { queue.remove(ids); });
}

void AppModel::pauseAllDownloads()
{
    commandQueue([](DownloadRepository& queue) { queue.pauseAll(); });
}

void AppModel::resumeAllDownloads()
{
    commandQueue([](DownloadRepository& queue) { queue.resumeAll(); });
}

void AppModel::moveDownloadToFront(const QString& id)
{
    runMoveToFront(id);
}

// The id is taken by value because the coroutine keeps its own copy across the await, where a
// reference to the caller's string could dangle.
QCoro::Task<void> AppModel::runMoveToFront(QString id)
{
    const QPointer<AppModel> self = this;
    bool failed = false;
    try {
        auto moving = services_.downloads.moveToFront(id);
        co_await std::move(moving);
    } catch (...) {
        failed = true;
    }
    if (self && failed)
        set([](AppState& s) { s.error = S().errSaveChanges; });
}

void AppModel::playDownload(const QString& downloadId, std::optional<qint64> positionMs)
{
    std::optional<Download> local;
    // A lookup that throws is treated like a missing download.
    try {
        local = services_.downloads.local(downloadId);
    } catch (...) {
    }
    if (!local) {
        set([](AppState& s) { s.error = S().errDownloadGone; });
        return;
    }
    const CatalogItem item = local->item();
    // Position order: an explicit positionMs wins even when it is 0, then saved progress that
    // canResume, else 0.
    qint64 position = 0;
    if (positionMs) {
        position = *positionMs;
    } else if (const auto progress = progressFor(item); progress && progress->canResume()) {
        position = progress->positionMs;
    }
    set([&](AppState& s) {
        s.returnRoute = AppRoute::downloads;
        s.channelIds.clear();
        s.selectedPlaylistId = local->playlistId;
        // Changing selectedItemId makes the change step reload the selected item and its
        // neighbours.
        s.selectedItemId = local->id;
        s.offlinePlayback = true;
        s.playingItem = item;
        // Bumping the serial marks a new playback start even for the same item. It also makes the
        // change step re-evaluate the playback hold, which offlinePlayback releases.
        ++s.playingSerial;
        // Example: a saved 65 000 ms gives 55 000, and a saved 4 000 gives 0 after the clamp.
        s.resumePositionMs = std::max<qint64>(0, position - resumeLeadInMs);
        s.route = AppRoute::player;
    });
}

void AppModel::openOfflineSeries(const QString& key)
{
    set([&](AppState& s) {
        s.offlineSeriesKey = key;
        s.route = AppRoute::offlineSeries;
    });
}

void AppModel::selectDownloadTab(DownloadTab tab)
{
    set([&](AppState& s) { s.downloadTab = tab; });
}
