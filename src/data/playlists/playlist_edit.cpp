// Editing a playlist: the edit form, name and connection changes, and the sync engine's
// read and apply of the shared login record.

#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "core/errors.h"
#include "data/m3u/m3u_client.h"
#include "data/m3u/m3u_rules.h"
#include "data/m3u/m3u_urls.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/provider_errors.h"
#include "data/providers/xtream_client.h"
#include "data/providers/xtream_urls.h"
#include "text/message_table.h"

namespace {
// A stored address or source that starts with this prefix is read back as one for which plain HTTP
// was allowed.
const QString httpPrefix = QStringLiteral("http://");

// Turns a missing row into the ProviderException a failed provider call would raise.
PlaylistRow removedOr(const std::optional<PlaylistRow>& row)
{
    if (!row)
        throw ProviderException(S().errPlaylistRemoved);
    return *row;
}
}

QCoro::Task<bool> PlaylistRepository::update(QString id, PlaylistInput input)
{
    // The name is checked and the row read inside the lock, so an update queued behind a removal
    // fails as removed. Every non-Xtream type goes to updateM3u.
    auto locked = locks_.withLock(id, [this, id, input]() -> QCoro::Task<bool> {
        const QString name = validName(input.name);
        const PlaylistRow row = removedOr(database_.playlist(id));
        if (row.type != PlaylistType::xtream)
            return updateM3u(row, name, input);
        return updateXtream(row, name, input);
    });
    co_return co_await std::move(locked);
}

QCoro::Task<bool> PlaylistRepository::updateXtream(PlaylistRow row, QString name, PlaylistInput input)
{
    const QString baseUrl = XtreamUrls::normalize(input.url, input.allowHttp);
    check(!input.username.trimmed().isEmpty(), S().errUsername);
    const auto stored = co_await openCredentials(row.credentials);
    QString password = input.password;
    // An empty password keeps the stored one. If the stored login cannot be opened, the password
    // must be typed again.
    if (password.isEmpty() && stored)
        password = stored->password;
    check(!password.isEmpty(), S().errPlaylistPassword);
    const Credentials credentials{input.username.trimmed(), password};

    // Same URL, same stored username and password means no provider call and no new seal; only the
    // name is written.
    const bool changed = !(baseUrl == row.baseUrl && stored && *stored == credentials);
    std::optional<Connection> connection;
    if (changed) {
        co_await xtream_.validate(baseUrl, credentials);
        const QString sealed = co_await cipher_.encrypt(credentials);
        connection = Connection{baseUrl, sealed, std::nullopt};
    }
    writeUpdated(row.id, name, connection);
    co_return changed;
}

QCoro::Task<bool> PlaylistRepository::updateM3u(PlaylistRow row, QString name, PlaylistInput input)
{
    // For an M3U URL playlist the opened text is the normalized URL stored at add time.
    const auto previous = co_await openSealedText(row.credentials);
    std::optional<Connection> connection;
    if (row.type == PlaylistType::m3uUrl) {
        check(!input.url.trimmed().isEmpty(), S().errM3uLink);
        const QString url = M3uUrls::normalize(input.url, input.allowHttp);
        if (url != previous) {
            const QString baseUrl = M3uUrls::display(url);
            const Credentials credentials = m3uCredentials(url);
            // The client's state for the URL is forgotten before it is checked again.
            m3u_.forget(url);
            co_await m3u_.validate(baseUrl, credentials, row.id);
            const QString sealed = co_await cipher_.encrypt(credentials);
            connection = Connection{baseUrl, sealed, std::nullopt};
        }
    } else if (input.file && !input.file->text.isEmpty()) {
        // importFile returns the sealed text; writeUpdated stores it together with the row in one
        // transaction.
        const QByteArray sealedFile = co_await importFile(row.id, input.file->text);
        const Credentials credentials = m3uCredentials(input.file->name);
        const QString sealed = co_await cipher_.encrypt(credentials);
        connection = Connection{row.baseUrl, sealed, sealedFile};
    }
    writeUpdated(row.id, name, connection);
    // True only when a new address, login or file was prepared.
    co_return connection.has_value();
}

void PlaylistRepository::writeUpdated(const QString& id, const QString& name, const std::optional<Connection>& changed)
{
    // The row is read again: an import may have changed its state while the provider was asked.
    auto row = database_.playlist(id);
    // A playlist removed meanwhile gets no write, journal stamp or notice.
    if (!row)
        return;
    row->name = name;
    if (changed) {
        row->baseUrl = changed->baseUrl;
        row->credentials = changed->sealedCredentials;
        // The stored error is cleared only when the connection changes; a rename keeps it.
        row->error = std::nullopt;
    }
    database_.transaction([&] {
        if (changed && changed->sealedFile)
            database_.putMetaUtf8(PlaylistMeta::m3uFile(id), *changed->sealedFile, false);
        database_.putPlaylist(*row);
    });
    recordPlaylist(id);
    database_.changes().notify({Store::playlists});
}

QCoro::Task<PlaylistInput> PlaylistRepository::editable(QString id)
{
    const PlaylistRow row = removedOr(database_.playlist(id));
    PlaylistInput input;
    input.name = row.name;
    input.type = row.type;
    if (row.type == PlaylistType::xtream) {
        // The password is never put into the form; an empty password on update keeps the stored
        // one.
        const auto stored = co_await openCredentials(row.credentials);
        input.url = row.baseUrl;
        input.username = stored ? stored->username : QString();
        input.allowHttp = row.baseUrl.startsWith(httpPrefix);
        co_return input;
    }
    const auto opened = co_await openSealedText(row.credentials);
    const QString source = opened.value_or(QString());
    input.allowHttp = source.startsWith(httpPrefix);
    if (row.type == PlaylistType::m3uUrl)
        input.url = source;
    else
        input.file = M3uFile{source, QString()};
    co_return input;
}

QCoro::Task<std::optional<SyncDetails>> PlaylistRepository::syncDetails(QString id)
{
    const auto row = database_.playlist(id);
    // File playlists are not shared, and a login that cannot be opened shares nothing.
    if (!row || row->type == PlaylistType::m3uFile)
        co_return std::nullopt;
    const auto credentials = co_await openCredentials(row->credentials);
    if (!credentials)
        co_return std::nullopt;
    if (row->type == PlaylistType::m3uUrl)
        co_return SyncDetails{row->name, credentials->password, QString(), QString(), playlistTypeCode(row->type)};
    co_return SyncDetails{row->name, row->baseUrl, credentials->username, credentials->password, std::nullopt};
}

QCoro::Task<RemoteResult> PlaylistRepository::applyRemote(QString id, SyncDetails details)
{
    auto locked = locks_.withLock(id, [this, id, details]() -> QCoro::Task<RemoteResult> {
        return applyRemoteUnderLock(id, details);
    });
    co_return co_await std::move(locked);
}

QCoro::Task<RemoteResult> PlaylistRepository::applyRemoteUnderLock(QString id, SyncDetails details)
{
    // A record whose name fails validName is stored as "Playlist" rather than rejected.
    QString name = QStringLiteral("Playlist");
    try {
        name = validName(details.name);
    } catch (const ValidationError&) {
    }
    const PlaylistType type = playlistTypeOf(details.type);
    // With a type code, only one mapping to m3uUrl is accepted; without one, anything but m3uFile
    // is.
    if (type == PlaylistType::m3uFile || (details.type && type != PlaylistType::m3uUrl))
        throw ProviderException(S().errNotM3u);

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
    // A local playlist of another type under this id is left untouched.
    if (row && row->type != type)
        co_return RemoteResult::unchanged;
    std::optional<Credentials> stored;
    if (row)
        stored = co_await openCredentials(row->credentials);
    // An unreadable stored login never matches, so the record's login is sealed again.
    const bool sameConnection = row && row->baseUrl == baseUrl && stored && *stored == credentials;
    if (sameConnection && row->name == name)
        co_return RemoteResult::unchanged;

    // A new row is made only when none exists. When the connection differs, both the address and
    // the sealed login are replaced and the error is cleared.
    PlaylistRow updated = row.value_or(PlaylistRow{id, name, baseUrl, QString(), std::nullopt, false, std::nullopt, type});
    updated.name = name;
    if (!sameConnection) {
        updated.baseUrl = baseUrl;
        updated.credentials = co_await cipher_.encrypt(credentials);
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
