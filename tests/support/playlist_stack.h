#pragma once

// A fresh database file and the playlist repository over the real cipher, request gate (with its
// spacing waits taken out), transport, and Xtream and M3U clients, in a temporary directory.
// Shared by the playlist tests and the import benchmarks.

#include "data/credential_cipher.h"
#include "data/database.h"
#include "data/http.h"
#include "data/key_value_store.h"
#include "data/m3u_client.h"
#include "data/playlist_repository.h"
#include "data/provider_throttle.h"
#include "data/request_gate.h"
#include "data/xtream_client.h"
#include "support/instant_clock.h"

#include <QTemporaryDir>
#include <memory>

struct PlaylistStack {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database = AppDatabase::open(dir.filePath(QStringLiteral("olva.db")));
    FileKeyCredentialCipher cipher{dir.filePath(QStringLiteral("device.key"))};
    KeyValueProviderThrottleStore throttle{database->keyValues()};
    InstantClock clock;
    ProviderRequestGate gate{throttle, clock};
    IoTransport transport;
    HttpXtreamClient xtream{gate, transport.function()};
    M3uClient m3u{gate, transport.function()};
    PlaylistRepository playlists{*database, cipher, xtream, m3u};
};
