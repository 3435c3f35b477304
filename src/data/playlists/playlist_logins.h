#pragma once

// Sealing and opening a playlist's login. An M3U playlist keeps its link or file name as the
// password of an otherwise empty login.

#include "core/models.h"
#include "data/storage/rows.h"

#include <optional>
#include <qcoro/qcorotask.h>

class FileKeyCredentialCipher;

class PlaylistLogins {
public:
    explicit PlaylistLogins(FileKeyCredentialCipher& cipher) : cipher_(cipher) {}

    QCoro::Task<QString> seal(Credentials credentials);
    // None when the sealed value cannot be opened.
    QCoro::Task<std::optional<Credentials>> open(QString sealed);
    // The password alone: an M3U playlist's link or file name.
    QCoro::Task<std::optional<QString>> openText(QString sealed);
    // The row's login; ProviderException(errUnlockCredentials) when it cannot be opened.
    QCoro::Task<Credentials> read(PlaylistRow row);

private:
    FileKeyCredentialCipher& cipher_;
};
