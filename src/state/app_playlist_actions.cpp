// The playlist forms, the first import's progress, refreshing, clearing and deleting playlists,
// and the foreground refresh of stale catalogs.

#include "state/app_model.h"

#include "state/services.h"

#include "core/background.h"
#include "data/guide/guide_repository.h"
#include "data/m3u/m3u_client.h"
#include "data/m3u/m3u_parser.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/provider_errors.h"
#include "data/refresh/sync_scheduler.h"
#include "data/settings/preferences.h"
#include "text/message_table.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QCoro::Task<void> guideIgnoringFailure(GuideRepository* guide, QString playlistId, bool force)
{
    // Every exception is swallowed. Callers start this task without awaiting it.
    try {
        auto syncing = guide->sync(std::move(playlistId), force);
        co_await std::move(syncing);
    } catch (...) {
        // the guide keeps its own status
    }
}

// What reading the chosen M3U file gave: its text, or the message that says why not.
struct FileText {
    QString text;
    // a member of the message table, looked up on the main thread in the current language
    Text Strings::*problem = nullptr;
};

// The chosen M3U file, checked and read on the worker pool when the form is sent. The size is
// checked before a byte is read, and the text is parsed once here so that a file without a single
// entry is refused at the form instead of being stored as a broken playlist.
FileText readM3uFile(const QString& path)
{
    // The same limit bounds both the size check and the read.
    const qint64 limit = M3uClientLimits{}.characters;
    const QFileInfo info(path);
    // a pipe or a device would block or never end; a vanished file cannot be read
    if (!info.exists() || !info.isFile())
        return {{}, &Strings::errM3uFileMissing};
    if (info.size() > limit)
        return {{}, &Strings::errM3uTooLarge};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, &Strings::errM3uFileMissing};
    // Reading one byte past the limit catches a file that grew after the size check, without
    // reading all of it. For example, with limit L and a file now L+10 bytes long, the read
    // returns L+1 bytes, which is more than L.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return {{}, &Strings::errM3uTooLarge}; // it grew after the check
    // a NUL or a broken UTF-8 sequence: a binary file, not a playlist
    if (bytes.contains('\0'))
        return {{}, &Strings::errNotM3u};
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError() || parseM3u(text).entries.empty())
        return {{}, &Strings::errNotM3u};
    return {std::move(text), nullptr};
}

QCoro::Task<PlaylistInput> withFileText(PlaylistDraft draft)
{
    // Types other than an M3U file, or a form without a path, pass through unchanged.
    PlaylistInput input = draft.input;
    if (input.type != PlaylistType::m3uFile || draft.filePath.isEmpty())
        co_return input;
    const QString path = draft.filePath;
    // The read runs on the worker pool. The message member is only resolved back here, through
    // S().
    auto reading = inBackground([path] { return readM3uFile(path); });
    FileText read = co_await std::move(reading);
    if (read.problem)
        throw ValidationError((S().*read.problem).str());
    // The stored name is the bare file name, without its directory.
    input.file = M3uFile{QFileInfo(path).fileName(), std::move(read.text)};
    co_return input;
}

bool failed(const std::optional<PlaylistImportProgress>& progress)
{
    // No progress at all counts as not failed.
    return progress && progress->stage == ImportStage::FAILED;
}

} // namespace

void AppModel::addPlaylistScreen()
{
    set([](AppState& s) {
        s.error.reset();
        // A fresh form, with no draft or progress left from an earlier attempt.
        s.playlistDraft = {};
        s.importProgress.reset();
        s.route = AppRoute::addPlaylist;
    });
}

void AppModel::updatePlaylistDraft(PlaylistDraft draft)
{
    set([&](AppState& s) { s.playlistDraft = std::move(draft); });
}

void AppModel::showImportProgress(const PlaylistImportProgress& progress)
{
    set([&](AppState& s) { s.importProgress = progress; });
}

void AppModel::addPlaylist(PlaylistDraft draft)
{
    if (state_.busy)
        return;
    set([&](AppState& s) {
        s.error.reset();
        // The draft is kept in state so that, on failure, the form comes back filled in.
        s.playlistDraft = draft;
        // Progress starts with the trimmed name only, before any work begins.
        s.importProgress = PlaylistImportProgress{.name = draft.input.name.trimmed()};
        s.route = AppRoute::initialSync;
    });
    const QPointer<AppModel> self = this;
    mutate([self, draft] { return self->runAddPlaylist(draft); });
}

QCoro::Task<void> AppModel::runAddPlaylist(PlaylistDraft draft)
{
    const QPointer<AppModel> self = this;
    QString id;
    try {
        auto reading = withFileText(std::move(draft));
        const PlaylistInput input = co_await std::move(reading);
        if (!self)
            co_return;
        // The progress callback may outlive the model, so it checks the guarded pointer first.
        auto adding = services_.playlists.add(input, [self](const PlaylistImportProgress& progress) {
            if (self)
                self->showImportProgress(progress);
        });
        id = co_await std::move(adding);
    } catch (...) {
        // back to the form with everything typed; the banner shows why
        if (self)
            set([](AppState& s) { s.route = AppRoute::addPlaylist; });
        // It is rethrown after the route change, so whoever awaits this task still gets the error.
        throw;
    }
    if (!self)
        co_return;
    set([](AppState& s) { s.playlistDraft = {}; });
    // A FAILED import stays on the initial sync screen with its report, although the draft is
    // already cleared.
    if (failed(state_.importProgress))
        co_return;
    showHome();
    // The guide sync is started without force and not awaited; its failures are swallowed.
    guideIgnoringFailure(&services_.guide, id, false);
}

void AppModel::retryImport(bool clear)
{
    // A retry needs a progress report that carries a playlist id.
    if (state_.busy || !state_.importProgress || !state_.importProgress->playlistId)
        return;
    const QString id = *state_.importProgress->playlistId;
    const QString name = state_.importProgress->name;
    set([&](AppState& s) {
        s.error.reset();
        s.importProgress = PlaylistImportProgress{.name = name, .playlistId = id};
    });
    const QPointer<AppModel> self = this;
    mutate([self, id, name, clear] { return self->runRetryImport(id, name, clear); });
}

QCoro::Task<void> AppModel::runRetryImport(QString playlistId, QString name, bool clear)
{
    const QPointer<AppModel> self = this;
    // With clear set, the saved catalog goes first. If clearing fails, a FAILED report is shown
    // instead of an exception, and no sync starts.
    if (clear) {
        bool cleared = true;
        try {
            auto clearing = services_.playlists.clearSaved(playlistId);
            co_await std::move(clearing);
        } catch (...) {
            cleared = false;
        }
        if (!self)
            co_return;
        if (!cleared) {
            set([&](AppState& s) {
                s.importProgress = PlaylistImportProgress{
                    .name = name, .playlistId = playlistId, .stage = ImportStage::FAILED, .error = S().errClearCatalog};
            });
            co_return;
        }
    }
    try {
        auto syncing = services_.playlists.sync(playlistId, true, [self](const PlaylistImportProgress& progress) {
            if (self)
                self->showImportProgress(progress);
        });
        co_await std::move(syncing);
    } catch (const ProviderException&) {
        // the FAILED report already says it
    }
    // Home and a forced guide sync follow only a sync that did not end in a FAILED report.
    if (!self || failed(state_.importProgress))
        co_return;
    services_.scheduler.forget(playlistId);
    showHome();
    guideIgnoringFailure(&services_.guide, playlistId, true);
}

void AppModel::cancelImport()
{
    // Without a playlist id in the progress there is nothing to cancel.
    if (state_.importProgress && state_.importProgress->playlistId)
        services_.playlists.cancelSync(*state_.importProgress->playlistId);
}

void AppModel::editPlaylistScreen(const QString& playlistId)
{
    const QPointer<AppModel> self = this;
    const QString id = playlistId;
    // The route changes only after the editable input has been read.
    mutate([self, id] { return self->runEditPlaylistScreen(id); });
}

QCoro::Task<void> AppModel::runEditPlaylistScreen(QString playlistId)
{
    const QPointer<AppModel> self = this;
    set([](AppState& s) { s.error.reset(); });
    auto reading = services_.playlists.editable(playlistId);
    PlaylistInput input = co_await std::move(reading);
    if (!self)
        co_return;
    set([&](AppState& s) {
        // The draft's file path part starts empty, so saving without choosing a file does not read
        // one.
        s.playlistDraft = PlaylistDraft{std::move(input), {}};
        s.editingPlaylistId = playlistId;
        s.route = AppRoute::editPlaylist;
    });
}

void AppModel::savePlaylist(PlaylistDraft draft)
{
    // Saving needs a playlist being edited, and nothing busy.
    if (state_.busy || !state_.editingPlaylistId)
        return;
    const QString id = *state_.editingPlaylistId;
    set([&](AppState& s) {
        s.error.reset();
        s.playlistDraft = draft;
    });
    const QPointer<AppModel> self = this;
    mutate([self, id, draft] { return self->runSavePlaylist(id, draft); });
}

QCoro::Task<void> AppModel::runSavePlaylist(QString playlistId, PlaylistDraft draft)
{
    const QPointer<AppModel> self = this;
    auto reading = withFileText(std::move(draft));
    const PlaylistInput input = co_await std::move(reading);
    if (!self)
        co_return;
    auto updating = services_.playlists.update(playlistId, input);
    const bool changed = co_await std::move(updating);
    if (!self)
        co_return;
    set([](AppState& s) {
        s.playlistDraft = {};
        s.editingPlaylistId.reset();
        s.route = AppRoute::playlists;
    });
    // A refresh is started only when the update reports a change.
    if (changed)
        refreshPlaylist(playlistId);
}

void AppModel::refreshPlaylist(const QString& playlistId)
{
    runRefreshPlaylist(playlistId);
}

QCoro::Task<void> AppModel::runRefreshPlaylist(QString playlistId)
{
    const QPointer<AppModel> self = this;
    try {
        // First the catalog is synced, then the guide with force. forget runs only when both
        // succeed.
        auto importing = services_.playlists.sync(playlistId);
        co_await std::move(importing);
        if (!self)
            co_return;
        auto guiding = services_.guide.sync(playlistId, true);
        co_await std::move(guiding);
        if (!self)
            co_return;
        services_.scheduler.forget(playlistId);
    } catch (const ProviderException&) {
        // stored as the playlist's error, which its card shows
    } catch (...) {
        // Errors other than ProviderException become the general refresh banner.
        if (self)
            set([](AppState& s) { s.error = S().errRefreshPlaylist; });
    }
}

void AppModel::clearAndRefreshPlaylist(const QString& playlistId)
{
    set([](AppState& s) { s.error.reset(); });
    runClearAndRefresh(playlistId);
}

QCoro::Task<void> AppModel::runClearAndRefresh(QString playlistId)
{
    const QPointer<AppModel> self = this;
    bool cleared = true;
    try {
        auto clearing = services_.playlists.clearSaved(playlistId);
        co_await std::move(clearing);
    } catch (...) {
        cleared = false;
    }
    if (!self)
        co_return;
    // A failed clear shows a banner and skips the refresh.
    if (!cleared) {
        set([](AppState& s) { s.error = S().errClearCatalog; });
        co_return;
    }
    refreshPlaylist(playlistId);
}

void AppModel::cancelPlaylistRefresh(const QString& playlistId)
{
    services_.playlists.cancelSync(playlistId);
}

void AppModel::deletePlaylist(const QString& playlistId)
{
    const QPointer<AppModel> self = this;
    const QString id = playlistId;
    mutate([self, id] { return self->runDeletePlaylist(id); });
}

QCoro::Task<void> AppModel::runDeletePlaylist(QString playlistId)
{
    const QPointer<AppModel> self = this;
    // its downloads go first, through the repository's deletion hook
    auto removing = services_.playlists.remove(playlistId);
    co_await std::move(removing);
    // After the removal, state is only touched while the model still exists.
    if (!self)
        co_return;
    services_.scheduler.forget(playlistId);
    // Either the state's or the store's active id matching clears the choice; otherwise deletion
    // ends here.
    if (state_.activePlaylistId != playlistId && services_.activePlaylist.get() != playlistId)
        co_return;
    // the deletion is journalled; the cleared choice that follows from it is not
    services_.activePlaylist.select(std::nullopt, false);
    set([](AppState& s) { s.activePlaylistId.reset(); });
}

void AppModel::refreshStale()
{
    // The foreground hook runs on every call, even while a refresh is already running.
    if (hooks_.foreground)
        hooks_.foreground();
    // The flag keeps a second stale refresh from overlapping the first.
    if (state_.staleRefreshRunning)
        return;
    set([](AppState& s) { s.staleRefreshRunning = true; });
    runStaleRefresh();
}

QCoro::Task<void> AppModel::runStaleRefresh()
{
    const QPointer<AppModel> self = this;
    bool ok = true;
    try {
        auto catalogs = services_.playlists.refreshStale();
        co_await std::move(catalogs);
        // Guides are refreshed only after the catalogs, and only while the model exists.
        if (self) {
            auto guides = services_.guide.refreshStale();
            co_await std::move(guides);
        }
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    set([ok](AppState& s) {
        if (!ok)
            s.error = S().errRefreshPlaylists;
        s.staleRefreshRunning = false;
    });
}
