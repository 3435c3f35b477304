#pragma once

// What the import benchmarks share: where a playlist comes from, adding it while the event loop's
// stalls are watched, the libraries it stored, and storing those libraries again on their own.

#include "bench_report.h"
#include "import_env.h"
#include "stall_meter.h"

#include "core/models.h"
#include "core/playlist_input.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/xtream_client.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <utility>
#include <vector>

// A playlist to add as the add screen hands it over, and what it is for the result line.
struct ImportSource {
    PlaylistInput input;
    // "file", "fake provider" or "server"
    QString kind;
    // The file's size; the bytes of a download are counted as they arrive.
    qint64 fileBytes = 0;
    ImportBenchEnv::Pacing pacing() const;
};

// An M3U playlist from "FILE" or "--url URL"; BenchUsageError for anything else. The link's password
// is kept out of every printed line.
ImportSource m3uSource(const QStringList& arguments);
// An Xtream account on a real server: "--server URL --user NAME --password PASSWORD" in any order.
ImportSource xtreamServerSource(const QStringList& arguments);

// Adds the playlist while the stall meter runs. The result counts the top-level titles stored; its
// own fields are the event-loop thread's processor time, the longest stall, each library's time and
// the request gate's waits. An import that fails throws its viewer-facing failure.
BenchResult timedAdd(ImportBenchEnv& env, const ImportSource& source);

// The libraries of the one playlist added, fetched again through the client that imported them.
using LibrarySnapshots = std::vector<std::pair<Library, LibrarySnapshot>>;
struct StoredLibraries {
    QString playlistId;
    LibrarySnapshots snapshots;
};
StoredLibraries storedLibraries(ImportBenchEnv& env, XtreamClient& client, const std::vector<Library>& libraries);

// Stores the snapshots of one playlist's libraries, each library in its own transaction as an import
// does: into a new database file ("fresh"), into empty libraries of the given database (its stored
// rows of these libraries are removed beforehand, untimed: "first"), then over themselves ("again").
// Each pass gives "ms" (wall), "cpu_ms" (this thread) and "rows_per_second" (by processor time).
struct StorePasses {
    qint64 rows = 0; // titles and categories
    QJsonObject passes;
};
StorePasses timedStores(ImportBenchEnv& env, const QString& playlistId, const LibrarySnapshots& snapshots);
