// olva-bench import-xtream [LIVE MOVIES SERIES] | --server URL --user NAME --password PASSWORD:
// a whole Xtream import into a fresh database. Without a server, against the fake provider on
// 127.0.0.1 served from its own thread with the request gate's spacing waits taken out, followed by
// the rate at which the movie library's rows are stored, into an empty library and over themselves
// ("store_rows_per_second": over themselves, by wall time). With a server, as the app asks it, spacing
// waits included ("gate_wait_seconds"), and its movies are not fetched a second time.

#include "bench_commands.h"
#include "import_bench.h"

#include "provider_thread.h"

namespace {

CatalogSize catalogSize(const QStringList& args)
{
    CatalogSize size;
    size.channels = 20000;
    size.movies = 60000;
    size.series = 20000;
    size.categories = 40;
    if (args.isEmpty())
        return size;
    bool ok[3] = {};
    size.channels = args.value(0).toInt(&ok[0]);
    size.movies = args.value(1).toInt(&ok[1]);
    size.series = args.value(2).toInt(&ok[2]);
    if (args.size() != 3 || !ok[0] || !ok[1] || !ok[2] || size.channels < 0 || size.movies < 0 || size.series < 0)
        throw BenchUsageError();
    return size;
}

// Storing alone: the movie library fetched again, stored into an empty library and over itself.
void addStoreRate(ImportBenchEnv& env, BenchResult& result)
{
    const StoredLibraries movies = storedLibraries(env, env.xtream(), {Library::MOVIES});
    const StorePasses store = timedStores(env, movies.playlistId, movies.snapshots);
    const QJsonObject again = store.passes.value(QStringLiteral("again")).toObject();
    const double againMs = std::max(again.value(QStringLiteral("ms")).toDouble(), 0.001);
    result.extras.add(QStringLiteral("store"), store.passes)
        .add(QStringLiteral("store_rows"), store.rows)
        .add(QStringLiteral("store_ms"), againMs)
        .add(QStringLiteral("store_rows_per_second"), qint64(double(store.rows) * 1000.0 / againMs));
}

BenchResult runImportXtream(const QStringList& args)
{
    if (args.value(0).startsWith(QLatin1String("--"))) {
        const ImportSource source = xtreamServerSource(args);
        ImportBenchEnv env(source.pacing());
        return timedAdd(env, source);
    }
    const CatalogSize size = catalogSize(args);
    ProviderThread server([&size] { return std::make_unique<FakeProvider>(CatalogGenerator(size)); });
    FakeProvider& provider = server.provider();
    ImportSource source{{}, QStringLiteral("fake provider")};
    source.input = PlaylistInput{QStringLiteral("Bench"), provider.baseUrl(), provider.username, provider.password,
                                 true, PlaylistType::xtream, std::nullopt};
    ImportBenchEnv env(source.pacing());
    BenchResult result = timedAdd(env, source);
    addStoreRate(env, result);
    return result;
}

} // namespace

const BenchCommand importXtreamCommand(
    "import-xtream", "[LIVE MOVIES SERIES] | --server URL --user NAME --password PASSWORD", runImportXtream);
