#pragma once

// What the import benchmarks share: a fresh database and the playlist repository over the real
// clients in a temporary directory, with the request gate's spacing waits taken out, and a meter
// of the longest event-loop stall.

#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "data/providers/http.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/provider_throttle.h"
#include "data/providers/request_gate.h"
#include "data/providers/xtream_client.h"
#include "support/playlist_stack.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

using ImportBenchEnv = PlaylistStack;

// Ticks every millisecond and remembers how late the latest tick came at worst.
class StallMeter {
public:
    StallMeter();
    void start();
    void stop();
    qint64 longestMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Processor time of the calling thread: the import's own work, not the fake provider's.
qint64 threadCpuMs();
// Adding an M3U file playlist of this text, as the add screen hands it over.
PlaylistInput m3uFileInput(const QString& text);

// Processor time of every thread of the process.
qint64 processCpuMs();

// Adds the playlist while the stall meter runs; the result has "ms" (wall), "cpuMs" (this thread),
// "longestStallMs", "titles" (top-level titles stored) and "libraryMs" per library.
QJsonObject timedAdd(ImportBenchEnv& env, const PlaylistInput& input);

// Stores the snapshots of one playlist's libraries, each library in its own transaction as an import
// does: into a new database file ("fresh"), into empty libraries of the given database (its stored
// rows of these libraries are removed beforehand, untimed: "first"), then over themselves ("again").
// The result has "rows" (titles and categories) and for each pass "ms" (wall), "cpuMs" (this
// thread) and "rowsPerSecond" (by processor time).
using LibrarySnapshots = std::vector<std::pair<Library, LibrarySnapshot>>;
QJsonObject timedStores(AppDatabase& database, const QString& playlistId, const LibrarySnapshots& snapshots);
