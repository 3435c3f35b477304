// olva-bench store-m3u FILE [PASSES]: imports an M3U file, then times storing its three libraries
// alone, into a new database, into empty libraries and over themselves, PASSES times (default 1).

#include "bench_commands.h"
#include "import_bench.h"

#include "support/event_loop.h"

#include <QJsonArray>

namespace {

BenchResult runStoreM3u(const QStringList& args)
{
    const int passes = args.size() == 2 ? args[1].toInt() : 1;
    if (args.isEmpty() || args.size() > 2 || passes < 1)
        throw BenchUsageError();
    const ImportSource source = m3uSource(args.first(1));
    ImportBenchEnv env;
    auto adding = env.playlists().add(source.input);
    runTask(std::move(adding));
    const StoredLibraries stored = storedLibraries(env, env.m3u(), {allLibraries.begin(), allLibraries.end()});

    const BenchMeter meter;
    qint64 rows = 0;
    QJsonArray timings;
    for (int pass = 0; pass < passes; ++pass) {
        const StorePasses timed = timedStores(env, stored.playlistId, stored.snapshots);
        rows = timed.rows;
        timings.append(timed.passes);
    }
    return {source.fileBytes, rows, meter.stop(), {{"passes", timings}}};
}

} // namespace

const BenchCommand storeM3uCommand("store-m3u", "FILE [PASSES]", runStoreM3u);
