// Adding a playlist: the form's rules, the provider check, the stored row and the first import.

#include "core/clock.h"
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

#include <QScopeGuard>

QString PlaylistRepository::validName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Counted in code points after trimming: 80 emoji pass, and a name of only spaces counts 0 and
    // fails.
    const auto length = trimmed.toUcs4().size();
    check(length >= 1 && length <= 80 && !hasControlCharacters(trimmed), S().errPlaylistName);
    return trimmed;
}

// The random id is made before anything is stored so the file text, the check and the row share
// it. onProgress is moved into syncCatalog only after the last validating call, which the
// by-reference capture needs.
QCoro::Task<QString> PlaylistRepository::add(PlaylistInput input, ProgressCallback onProgress)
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
    adding_.insert(id);
    // adding_ holds the id for as long as add runs and is emptied on every exit, whether a return,
    // a throw or a failed check.
    const auto added = qScopeGuard([this, id] { adding_.remove(id); });
    switch (input.type) {
    case PlaylistType::m3uFile: {
        check(input.file.has_value(), S().errM3uFileMissing);
        credentials = m3uCredentials(input.file->name);
        validating();
        auto storing = storeNewFile(id, input.file->text);
        co_await std::move(storing);
        break;
    }
    case PlaylistType::m3uUrl: {
        check(!input.url.trimmed().isEmpty(), S().errM3uLink);
        const QString url = M3uUrls::normalize(input.url, input.allowHttp);
        baseUrl = M3uUrls::display(url);
        credentials = m3uCredentials(url);
        validating();
        co_await m3u_.validate(baseUrl, credentials, id);
        break;
    }
    case PlaylistType::xtream: {
        // Both login fields empty: the URL field is taken as a pasted link holding the login.
        if (input.username.trimmed().isEmpty() && input.password.isEmpty())
            input = M3uUrls::applyPasted(input, input.url);
        baseUrl = XtreamUrls::normalize(input.url, input.allowHttp);
        check(!input.username.trimmed().isEmpty() && !input.password.isEmpty(), S().errUsernamePassword);
        credentials = Credentials{input.username.trimmed(), input.password};
        validating();
        co_await xtream_.validate(baseUrl, credentials);
        break;
    }
    }

    // A failed seal or row write removes a file playlist's already stored text before rethrowing.
    try {
        const QString sealed = co_await cipher_.encrypt(credentials);
        database_.putPlaylist(PlaylistRow{id, name, baseUrl, sealed, std::nullopt, false, std::nullopt, input.type});
    } catch (...) {
        if (input.type == PlaylistType::m3uFile)
            forgetFile(id);
        throw;
    }
    // The playlist is journaled and announced before its first import, so it is listed even when
    // that import fails.
    recordPlaylist(id);
    database_.changes().notify({Store::playlists});

    try {
        // Only ProviderException is swallowed; the id is returned even after a failed import.
        co_await syncCatalog(id, true, true, std::move(onProgress));
    } catch (const ProviderException&) {
        // The playlist stays with its error; the caller has had the FAILED report.
    }
    co_return id;
}
