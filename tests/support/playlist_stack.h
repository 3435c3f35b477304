#pragma once

// The app's services over a fresh database file in a temporary directory, with the request gate's
// spacing waits taken out and the real wall clock: what playlist tests and the import benchmarks
// run on.

#include "data/crypto/credential_cipher.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/xtream_client.h"
#include "data/storage/database.h"
#include "support/test_services.h"

struct PlaylistStack : TestServices {
    PlaylistStack() : TestServices({}, std::nullopt) {}

    AppDatabase* database = &services->database;
    FileKeyCredentialCipher& cipher = services->cipher;
    HttpXtreamClient& xtream = services->xtream;
    M3uClient& m3u = services->m3u;
    PlaylistRepository& playlists = services->playlists;
};
