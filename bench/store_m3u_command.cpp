// olva-bench store-m3u FILE: imports an M3U file, then times storing its three libraries alone,
// into empty libraries and over themselves.

#include "bench_commands.h"
#include "import_bench.h"

#include "support/event_loop.h"

#include <QFile>
#include <cstdio>

namespace {

int runStoreM3u(const QStringList& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: olva-bench store-m3u FILE\n");
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args[0]));
        return 1;
    }
    ImportBenchEnv env;
    const PlaylistInput input{QStringLiteral("Bench"), {}, {}, {}, false, PlaylistType::m3uFile,
                              M3uFile{QStringLiteral("bench.m3u"), QString::fromUtf8(file.readAll())}};
    runTask(env.playlists.add(input));
    const auto row = env.database->allPlaylists().front();
    const Credentials credentials = runTask(env.playlists.readCredentials(row));
    LibrarySnapshots snapshots;
    for (const auto library : allLibraries)
        snapshots.emplace_back(library, runTask(env.m3u.library(row.id, row.baseUrl, credentials, library)));
    QJsonObject result = timedStores(*env.database, row.id, snapshots);
    result.insert(QStringLiteral("bench"), QStringLiteral("store-m3u"));
    printResult(result);
    return 0;
}

} // namespace

const BenchCommand storeM3uCommand("store-m3u", "FILE", runStoreM3u);
