/*
 * Seals a login into a string with the cipher and opens such strings back into a login. Any
 * failure to open becomes an empty result: openText passes it on as none, while read turns it into
 * errUnlockCredentials.
 */
#include "data/playlists/playlist_logins.h"

#include "data/crypto/credential_cipher.h"
#include "data/providers/provider_errors.h"
#include "text/message_table.h"

QCoro::Task<QString> PlaylistLogins::seal(Credentials credentials)
{
    auto sealing = cipher_.encrypt(std::move(credentials));
    co_return co_await std::move(sealing);
}

QCoro::Task<std::optional<Credentials>> PlaylistLogins::open(QString sealed)
{
    // Failures both in starting the decrypt and in awaiting it are caught here, so callers only
    // ever see none.
    try {
        auto opening = cipher_.decrypt(std::move(sealed));
        co_return co_await std::move(opening);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> PlaylistLogins::openText(QString sealed)
{
    auto opening = open(std::move(sealed));
    const auto credentials = co_await std::move(opening);
    if (!credentials)
        co_return std::nullopt;
    co_return credentials->password;
}

QCoro::Task<Credentials> PlaylistLogins::read(PlaylistRow row)
{
    auto opening = open(row.credentials);
    auto credentials = co_await std::move(opening);
    if (!credentials)
        throw ProviderException(S().errUnlockCredentials);
    co_return *credentials;
}
