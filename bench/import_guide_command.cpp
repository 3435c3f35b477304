// olva-bench import-guide FILE: a guide import as the app runs it, for a playlist of 2 000 live
// channels on the fake provider (its own thread) whose "xmltv.php" answers with FILE (plain or gzip):
// the download read as it arrives, the programmes stored, while the event loop's stalls are watched.
// The playlist is added beforehand, untimed.

#include "bench_commands.h"
#include "import_bench.h"

#include "provider_thread.h"

#include "data/guide/guide_repository.h"
#include "data/storage/database.h"
#include "support/event_loop.h"

#include <QFile>

namespace {

BenchResult runImportGuide(const QStringList& args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        throw BenchUsageError();
    const QString path = args[0];
    if (!QFile::exists(path))
        throw BenchFailure(QStringLiteral("cannot open %1").arg(path));
    CatalogSize size;
    size.channels = 2000;
    size.movies = 0;
    size.series = 0;
    size.categories = 10;
    ProviderThread server([&size, &path] {
        auto provider = std::make_unique<FakeProvider>(CatalogGenerator(size));
        provider->script(QStringLiteral("/xmltv.php"),
                         ServerReply::file(path, path.endsWith(QLatin1String(".gz")) ? "application/gzip"
                                                                                       : "application/xml"));
        return provider;
    });
    FakeProvider& provider = server.provider();
    ImportSource source{{}, QStringLiteral("fake provider")};
    source.input = PlaylistInput{QStringLiteral("Bench"), provider.baseUrl(), provider.username, provider.password,
                                 true, PlaylistType::xtream, std::nullopt};
    ImportBenchEnv env(source.pacing());
    timedAdd(env, source);
    const QString playlistId = env.database().allPlaylists().front().id;

    StallMeter stalls;
    const double threadCpuBefore = threadCpuSeconds();
    const qint64 bytesBefore = env.bytesReceived();
    const BenchMeter meter;
    stalls.start();
    auto syncing = env.guide().sync(playlistId, true);
    runTask(std::move(syncing));
    const BenchFigures figures = meter.stop();
    stalls.stop();
    const auto status = env.database().guideStatus(playlistId);
    if (!status || status->error)
        throw BenchFailure(status && status->error ? *status->error : QStringLiteral("the guide was not stored"));
    const qint64 programmes =
        env.database()
            .connection()
            .queryOne("SELECT COUNT(*) AS n FROM programmes", [](const SqlRow& row) { return row.integer("n"); })
            .value_or(0);
    return {env.bytesReceived() - bytesBefore, programmes, figures,
            BenchExtras{{"source", source.kind},
                        {"thread_cpu_seconds", roundedSeconds(threadCpuSeconds() - threadCpuBefore)},
                        {"longest_stall_ms", stalls.longestMs()},
                        {"lateness_p99_ms", stalls.lateness99Ms()}}};
}

} // namespace

const BenchCommand importGuideCommand("import-guide", "FILE", runImportGuide);
