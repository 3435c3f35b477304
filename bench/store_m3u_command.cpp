// olva-bench store-m3u FILE [PASSES]: imports an M3U file, then times storing its three libraries
// alone, into empty libraries and over themselves; one result line per pass (default 1).

#include "bench_commands.h"
#include "import_bench.h"

#include "support/event_loop.h"

#include <cstdio>

namespace {

int runStoreM3u(const QStringList& args)
{
    const int passes = args.size() == 2 ? args[1].toInt() : 1;
    if (args.isEmpty() || args.size() > 2 || passes < 1) {
        std::fprintf(stderr, "usage: olva-bench store-m3u FILE [PASSES]\n");
        return 2;
    }
    const std::optional<QString> text = readTextFile(args[0]);
    if (!text)
        return 1;
    ImportBenchEnv env;
    const PlaylistInput input = m3uFileInput(*text);
    runTask(env.playlists.add(input));
    const auto row = env.database->allPlaylists().front();
    const Credentials credentials = runTask(env.playlists.readCredentials(row));
    LibrarySnapshots snapshots;
    for (const auto library : allLibraries)
        snapshots.emplace_back(library, runTask(env.m3u.library(row.id, row.baseUrl, credentials, library)));
    for (int pass = 0; pass < passes; ++pass) {
        QJsonObject result = timedStores(*env.database, row.id, snapshots);
        result.insert(QStringLiteral("bench"), QStringLiteral("store-m3u"));
        printResult(result);
    }
    return 0;
}

} // namespace

const BenchCommand storeM3uCommand("store-m3u", "FILE [PASSES]", runStoreM3u);
