/*
 * Manages the viewer's provider playlists. It checks the form's input, asks the Xtream or M3U
 * client to accept the address and login, seals the login through logins_, and stores the row,
 * plus a file playlist's sealed text through files_. Update, removal, clearing and remote applies
 * run inside imports_.underLock for the playlist id, so they wait for that playlist's imports.
 * Each completed write sends a notice on the database's change bus, and most also stamp the
 * journal under the playlist's key. Removal and clearing also tell catalog_ to rebuild its
 * snapshots and drop the M3U client's state for the playlist; journal_ is the do-nothing journal
 * until setJournal is called.
 */
#include "data/playlists/playlist_accounts.h"

#include "core/clock.h"
#include "core/errors.h"
#include "data/crypto/credential_cipher.h"
#include "data/m3u/m3u_client.h"
#include "data/m3u/m3u_rules.h"
#include "data/m3u/m3u_urls.h"
#include "data/playlists/catalog_imports.h"
#include "data/playlists/catalog_reader.h"
#include "data/providers/provider_errors.h"
#include "data/providers/provider_throttle.h"
#include "data/providers/xtream_client.h"
#include "data/providers/xtream_urls.h"
#include "data/storage/database.h"
#include "data/sync/sync_journal.h"
#include "text/message_table.h"

#include <algorithm>

namespace {
// A stored address or source that starts with this prefix is read back as one for which plain HTTP
// was allowed.
const QString httpPrefix = QStringLiteral("http://");

// Turns a missing row into the same ProviderException a failed provider call would raise, so
// callers need one error path for a playlist that was deleted meanwhile.
PlaylistRow removedOr(const std::optional<PlaylistRow>& row)
{
    if (!row)
        throw ProviderException(S().errPlaylistRemoved);
    return *row;
}
}

PlaylistAccounts::PlaylistAccounts(AppDatabase& database, FileKeyCredentialCipher& cipher, XtreamClient& xtream,
                                   M3uClient& m3u, CatalogImports& imports, CatalogReader& catalog)
    : database_(database), logins_(cipher), files_(database, cipher, m3u), xtream_(xtream), m3u_(m3u),
      imports_(imports), catalog_(catalog), journal_(&NoJournal::instance())
{
}

QString PlaylistAccounts::validName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // The length is counted in code points, not UTF-16 units: a name of 80 emoji has a size() of
    // 160 but passes. It is measured after trimming, so "  TV  " counts 2 and a name of only
    // spaces counts 0 and fails.
    const auto length = trimmed.toUcs4().size();
    check(length >= 1 && length <= 80 && !hasControlCharacters(trimmed), S().errPlaylistName);
    return trimmed;
}

std::vector<Playlist> PlaylistAccounts::playlists() const
{
    std::vector<Playlist> result;
    // Rows come in database order, and stable_sort keeps that order for names that compare equal,
    // such as "News" and "news".
    for (const auto& row : database_.allPlaylists())
        result.push_back(playlistModel(row));
    std::stable_sort(result.begin(), result.end(),
                     [](const Playlist& a, const Playlist& b) { return compareNoCase(a.name, b.name) < 0; });
    return result;
}

// The id is made before anything is stored so the file text, the provider check and the row all
// use it. validating captures onProgress by reference; this is only sound because onProgress is
// moved away at the first import, after the last validating call.
QCoro::Task<QString> PlaylistAccounts::add(PlaylistInput input, ImportProgressCallback onProgress)
{
    const QString name = validName(input.name);
    const QString id = randomId();
    const auto validating = [&] {
        if (!onProgress)
            return;
        PlaylistImportProgress progress;
        progress.name = name;
        progress.stage = ImportStage::VALIDATING;
        onProgress(progress);
    };

    QString baseUrl;
    Credentials credentials;
    // The file's sealed text is stored before the row: nothing may mistake it for a leftover.
    const auto adding = files_.adding(id);
    switch (input.type) {
    case PlaylistType::m3uFile: {
        check(input.file.has_value(), S().errM3uFileMissing);
        credentials = m3uCredentials(input.file->name);
        validating();
        // A file playlist has no provider to ask: its text is sealed and stored now, and its
        // baseUrl stays empty.
        auto storing = files_.storeNew(id, input.file->text);
        co_await std::move(storing);
        break;
    }
    case PlaylistType::m3uUrl: {
        check(!input.url.trimmed().isEmpty(), S().errM3uLink);
        const QString url = M3uUrls::normalize(input.url, input.allowHttp);
        baseUrl = M3uUrls::display(url);
        credentials = m3uCredentials(url);
        // Any provider pause kept for this address in the key-value store is cleared first, so a
        // new check is not held back by an earlier one.
        clearProviderPause(database_.keyValues(), url);
        validating();
        auto validation = m3u_.validate(baseUrl, credentials, id);
        co_await std::move(validation);
        break;
    }
    case PlaylistType::xtream: {
        // With both login fields empty, the URL field is taken as a pasted link and
        // M3uUrls::applyPasted rebuilds the input from it.
        if (input.username.trimmed().isEmpty() && input.password.isEmpty())
            input = M3uUrls::applyPasted(input, input.url);
        baseUrl = XtreamUrls::normalize(input.url, input.allowHttp);
        // This check runs after normalizing, so an unusable address is reported before a missing
        // login.
        check(!input.username.trimmed().isEmpty() && !input.password.isEmpty(), S().errUsernamePassword);
        credentials = Credentials{input.username.trimmed(), input.password};
        clearProviderPause(database_.keyValues(), baseUrl);
        validating();
        auto validation = xtream_.validate(baseUrl, credentials);
        co_await std::move(validation);
        break;
    }
    }

    // If sealing the login or writing the row fails, a file playlist's text that was already
    // stored is forgotten before the error is passed on; a URL or Xtream playlist has nothing
    // stored yet.
    try {
        auto sealing = logins_.seal(credentials);
        const QString sealed = co_await std::move(sealing);
        database_.putPlaylist(PlaylistRow{id, name, baseUrl, sealed, std::nullopt, false, std::nullopt, input.type});
    } catch (...) {
        if (input.type == PlaylistType::m3uFile)
            files_.forget(id);
        throw;
    }
    // The playlist is journaled and announced before its first import, so it is listed even when
    // that import fails.
    recordPlaylist(id);
    database_.changes().notify({Store::playlists});

    try {
        // onProgress is moved here. Only ProviderException is swallowed below; any other error
        // still propagates, although the row already exists.
        auto import = imports_.sync(id, true, true, std::move(onProgress));
        co_await std::move(import);
    } catch (const ProviderException&) {
        // The playlist stays with its error; the caller has had the FAILED report.
    }
    co_return id;
}

// The name is checked and the row read inside the lock, so an update queued behind a removal fails
// with the removed-playlist message. Every type other than Xtream goes to updateM3u, and the
// result says whether the connection changed.
QCoro::Task<bool> PlaylistAccounts::update(QString id, PlaylistInput input)
{
    auto locked = imports_.underLock(id, [this, id, input]() -> QCoro::Task<bool> {
        const QString name = validName(input.name);
        const PlaylistRow row = removedOr(database_.playlist(id));
        if (row.type != PlaylistType::xtream)
            return updateM3u(row, name, input);
        return updateXtream(row, name, input);
    });
    co_return co_await std::move(locked);
}

QCoro::Task<bool> PlaylistAccounts::updateXtream(PlaylistRow row, QString name, PlaylistInput input)
{
    const QString baseUrl = XtreamUrls::normalize(input.url, input.allowHttp);
    clearProviderPause(database_.keyValues(), baseUrl);
    check(!input.username.trimmed().isEmpty(), S().errUsername);
    auto opening = logins_.open(row.credentials);
    const auto stored = co_await std::move(opening);
    QString password = input.password;
    // An empty password field keeps the stored one. If the stored login cannot be opened, stored
    // is empty and the password must be typed again.
    if (password.isEmpty() && stored)
        password = stored->password;
    check(!password.isEmpty(), S().errPlaylistPassword);
    const Credentials credentials{input.username.trimmed(), password};

    // Example: stored {"bob","pw"}, same URL, form username "bob " and empty password gives
    // {"bob","pw"}, so changed is false and only the name is written, without asking the provider.
    const bool changed = !(baseUrl == row.baseUrl && stored && *stored == credentials);
    std::optional<Connection> connection;
    if (changed) {
        auto validation = xtream_.validate(baseUrl, credentials);
        co_await std::move(validation);
        auto sealing = logins_.seal(credentials);
        const QString sealed = co_await std::move(sealing);
        connection = Connection{baseUrl, sealed, std::nullopt};
    }
    // The validation and sealing above happen before any write, so a rejected login leaves the row
    // as it was.
    writeUpdated(row.id, name, connection);
    co_return changed;
}

QCoro::Task<bool> PlaylistAccounts::updateM3u(PlaylistRow row, QString name, PlaylistInput input)
{
    auto opening = logins_.openText(row.credentials);
    // For an M3U URL playlist the opened text is the normalized URL it was added with, which is
    // compared with the newly normalized one.
    const auto previous = co_await std::move(opening);
    std::optional<Connection> connection;
    if (row.type == PlaylistType::m3uUrl) {
        check(!input.url.trimmed().isEmpty(), S().errM3uLink);
        const QString url = M3uUrls::normalize(input.url, input.allowHttp);
        clearProviderPause(database_.keyValues(), url);
        if (url != previous) {
            const QString baseUrl = M3uUrls::display(url);
            const Credentials credentials = m3uCredentials(url);
            // The client's state for the old URL is forgotten before the new one is validated.
            m3u_.forget(url);
            auto validation = m3u_.validate(baseUrl, credentials, row.id);
            co_await std::move(validation);
            auto sealing = logins_.seal(credentials);
            const QString sealed = co_await std::move(sealing);
            connection = Connection{baseUrl, sealed, std::nullopt};
        }
    } else if (input.file && !input.file->text.isEmpty()) {
        // sealReplacement only returns the sealed text. writeUpdated stores it together with the
        // row, so a failed check or seal leaves the old file in place.
        auto replacing = files_.sealReplacement(row.id, input.file->text);
        const QByteArray sealedFile = co_await std::move(replacing);
        auto sealing = logins_.seal(m3uCredentials(input.file->name));
        const QString sealed = co_await std::move(sealing);
        connection = Connection{row.baseUrl, sealed, sealedFile};
    }
    writeUpdated(row.id, name, connection);
    // True only when a new address, login or file was prepared.
    co_return connection.has_value();
}

void PlaylistAccounts::writeUpdated(const QString& id, const QString& name, const std::optional<Connection>& changed)
{
    // The row is read again: an import may have changed its state while the provider was asked.
    auto row = database_.playlist(id);
    // If the playlist was removed meanwhile, nothing is written, journaled or announced.
    if (!row)
        return;
    row->name = name;
    if (changed) {
        row->baseUrl = changed->baseUrl;
        row->credentials = changed->sealedCredentials;
        // The stored error is cleared only with a new connection; a rename keeps it.
        row->error = std::nullopt;
    }
    // The file text and the row are written in one transaction, so one is never stored without the
    // other.
    database_.transaction([&] {
        if (changed && changed->sealedFile)
            files_.write(id, *changed->sealedFile);
        database_.putPlaylist(*row);
    });
    recordPlaylist(id);
    database_.changes().notify({Store::playlists});
}

QCoro::Task<PlaylistInput> PlaylistAccounts::editable(QString id)
{
    const PlaylistRow row = removedOr(database_.playlist(id));
    PlaylistInput input;
    input.name = row.name;
    input.type = row.type;
    // The password is never put into the form; an empty password on update keeps the stored one.
    if (row.type == PlaylistType::xtream) {
        auto opening = logins_.open(row.credentials);
        const auto stored = co_await std::move(opening);
        input.url = row.baseUrl;
        input.username = stored ? stored->username : QString();
        input.allowHttp = row.baseUrl.startsWith(httpPrefix);
        co_return input;
    }
    auto opening = logins_.openText(row.credentials);
    const auto opened = co_await std::move(opening);
    // A login that cannot be opened yields an empty source: no URL, no file name, and allowHttp
    // false.
    const QString source = opened.value_or(QString());
    input.allowHttp = source.startsWith(httpPrefix);
    if (row.type == PlaylistType::m3uUrl)
        input.url = source;
    else
        input.file = M3uFile{source, QString()};
    co_return input;
}

// journal decides whether the deletion is stamped in the journal; the rows are deleted either way.
QCoro::Task<void> PlaylistAccounts::remove(QString id, bool journal)
{
    auto locked = imports_.underLock(id, [this, id, journal]() -> QCoro::Task<void> {
        return removeUnderLock(id, journal);
    });
    co_await std::move(locked);
}

QCoro::Task<void> PlaylistAccounts::removeUnderLock(QString id, bool journal)
{
    if (deletionHook_) {
        auto hooked = deletionHook_(id);
        // The hook runs before anything is deleted; if it throws, the playlist and its data stay.
        co_await std::move(hooked);
    }
    // The marked tables, meta keys and row go in one transaction. After it, the catalog snapshots
    // are invalidated, the M3U client's state is dropped, and every store is announced.
    database_.transaction([&] {
        erase(id, &PlaylistErasure::onDelete);
        database_.connection().execute("DELETE FROM playlists WHERE id = ?", id);
    });
    catalog_.catalogChanged();
    m3u_.drop(id);
    if (journal)
        recordPlaylist(id);
    database_.changes().notify(StoreSet(allStores));
}

QCoro::Task<void> PlaylistAccounts::clearSaved(QString id)
{
    // Running imports are cancelled first so the lock is reached without waiting for them to
    // finish. The row and its login stay; only the marked data, the last sync and the error are
    // cleared.
    imports_.cancel(id);
    auto locked = imports_.underLock(id, [this, id]() -> QCoro::Task<void> {
        clearUnderLock(id);
        co_return;
    });
    co_await std::move(locked);
}

void PlaylistAccounts::clearUnderLock(const QString& id)
{
    database_.transaction([&] {
        erase(id, &PlaylistErasure::onClear);
        database_.connection().execute("UPDATE playlists SET lastSync = NULL, error = NULL WHERE id = ?", id);
    });
    catalog_.catalogChanged();
    m3u_.drop(id);
    database_.changes().notify(
        {Store::playlists, Store::items, Store::categories, Store::meta, Store::programmes, Store::guideStatus});
}

// The member pointer picks which flag of each table's and meta prefix's PlaylistErasure decides,
// so delete and clear share one declaration.
void PlaylistAccounts::erase(const QString& id, bool PlaylistErasure::*when)
{
    auto& connection = database_.connection();
    for (const auto& table : playlistTables)
        if (table.erased.*when)
            connection.execute(std::string("DELETE FROM ") + table.name + " WHERE playlistId = ?", id);
    for (const auto& meta : playlistMetaPrefixes) {
        if (!(meta.erased.*when))
            continue;
        const QString prefix = meta.of(id);
        // Every key that begins with the prefix sorts between the prefix and the prefix followed
        // by U+FFFF. For prefix P, the key P+"x" is deleted, while a key sorting before P is kept.
        connection.execute("DELETE FROM meta WHERE key >= ? AND key < ?", prefix, prefix + QChar(0xFFFF));
    }
}

QCoro::Task<CatalogItem> PlaylistAccounts::resolvePlayback(CatalogItem item)
{
    const auto playlist = database_.playlist(item.playlistId);
    if (!playlist)
        throw ProviderException(S().errPlaylistRemoved);
    auto reading = logins_.read(*playlist);
    const auto credentials = co_await std::move(reading);
    // An Xtream URL is built locally from the address, login and item. An M3U URL is asked of the
    // client by the item's remoteId, and a whole series cannot be played that way.
    if (playlist->type == PlaylistType::xtream)
        co_return item.withStreamUrl(XtreamUrls::stream(playlist->baseUrl, credentials, item));
    check(item.kind != ContentKind::SERIES, S().errChooseEpisode);
    auto resolving = m3u_.streamUrl(item.playlistId, credentials, item.remoteId);
    const QString url = co_await std::move(resolving);
    co_return item.withStreamUrl(url);
}

QCoro::Task<Credentials> PlaylistAccounts::readCredentials(PlaylistRow row)
{
    return logins_.read(std::move(row));
}

QCoro::Task<std::optional<PlaylistSecret>> PlaylistAccounts::syncDetails(QString id)
{
    const auto row = database_.playlist(id);
    if (!row || row->type == PlaylistType::m3uFile)
        co_return std::nullopt;
    auto opening = logins_.open(row->credentials);
    const auto credentials = co_await std::move(opening);
    if (!credentials)
        co_return std::nullopt;
    if (row->type == PlaylistType::m3uUrl)
        co_return PlaylistSecret{row->name, credentials->password, QString(), QString(), playlistTypeCode(row->type)};
    co_return PlaylistSecret{row->name, row->baseUrl, credentials->username, credentials->password, std::nullopt};
}

QCoro::Task<RemoteResult> PlaylistAccounts::applyRemote(QString id, PlaylistSecret details)
{
    auto locked = imports_.underLock(id, [this, id, details]() -> QCoro::Task<RemoteResult> {
        return applyRemoteUnderLock(id, details);
    });
    co_return co_await std::move(locked);
}

QCoro::Task<RemoteResult> PlaylistAccounts::applyRemoteUnderLock(QString id, PlaylistSecret details)
{
    // A record whose name fails validName is stored as "Playlist" instead of being rejected.
    QString name = QStringLiteral("Playlist");
    try {
        name = validName(details.name);
    } catch (const ValidationError&) {
    }
    const PlaylistType type = playlistTypeOf(details.type);
    // A record with a type code is accepted only if the code maps to m3uUrl; one without a code is
    // accepted unless it maps to m3uFile.
    if (type == PlaylistType::m3uFile || (details.type && type != PlaylistType::m3uUrl))
        throw ProviderException(S().errNotM3u);

    // No viewer choice is available here, so plain HTTP is allowed exactly when the shared URL
    // uses it.
    const bool allowHttp = details.url.startsWith(httpPrefix);
    QString baseUrl;
    Credentials credentials;
    if (type == PlaylistType::m3uUrl) {
        const QString url = M3uUrls::normalize(details.url, allowHttp);
        baseUrl = M3uUrls::display(url);
        credentials = m3uCredentials(url);
    } else {
        baseUrl = XtreamUrls::normalize(details.url, allowHttp);
        credentials = Credentials{details.username, details.password};
    }

    const auto row = database_.playlist(id);
    // A local playlist of another type under the same id is left untouched.
    if (row && row->type != type)
        co_return RemoteResult::unchanged;
    std::optional<Credentials> stored;
    if (row) {
        auto opening = logins_.open(row->credentials);
        stored = co_await std::move(opening);
    }
    // An unreadable stored login never counts as the same connection, so the record's login is
    // sealed again.
    const bool sameConnection = row && row->baseUrl == baseUrl && stored && *stored == credentials;
    if (sameConnection && row->name == name)
        co_return RemoteResult::unchanged;

    // A new row is built only when none exists; an existing row keeps its other fields.
    PlaylistRow updated = row.value_or(PlaylistRow{id, name, baseUrl, QString(), std::nullopt, false, std::nullopt, type});
    updated.name = name;
    if (!sameConnection) {
        auto sealing = logins_.seal(credentials);
        updated.credentials = co_await std::move(sealing);
        updated.error = std::nullopt;
    }
    database_.putPlaylist(updated);
    database_.changes().notify({Store::playlists});
    if (!row)
        co_return RemoteResult::created;
    // Returns created for a new row, renamed when only the name differed, and connection
    // otherwise.
    co_return sameConnection ? RemoteResult::renamed : RemoteResult::connection;
}

void PlaylistAccounts::recordPlaylist(const QString& id)
{
    // Stamps the playlist's journal key with the current time in milliseconds.
    journal_->record(JournalKeys::playlist(id), nowMs());
}
