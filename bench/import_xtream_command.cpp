// olva-bench import-xtream [LIVE MOVIES SERIES]: a whole Xtream import into a fresh database,
// against the fake provider on 127.0.0.1 served from its own thread, then the rate at which the movie
// library's rows are stored, into an empty library and over themselves ("storeRowsPerSecond": over
// themselves, by wall time).

#include "bench_commands.h"
#include "import_bench.h"

#include "support/event_loop.h"
#include "support/fake/fake_provider.h"

#include <QThread>
#include <cstdio>

namespace {

// The fake provider answers from a thread of its own, so its work is not counted as the import's.
class ProviderThread {
public:
    explicit ProviderThread(CatalogSize size)
    {
        thread_.start();
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            context_, [this, size] { provider_ = std::make_unique<FakeProvider>(CatalogGenerator(size)); },
            Qt::BlockingQueuedConnection);
    }
    ~ProviderThread()
    {
        QMetaObject::invokeMethod(
            context_, [this] { provider_.reset(); }, Qt::BlockingQueuedConnection);
        context_->deleteLater();
        thread_.quit();
        thread_.wait();
    }
    FakeProvider& provider() { return *provider_; }

private:
    QThread thread_;
    QObject* context_ = nullptr;
    std::unique_ptr<FakeProvider> provider_;
};

int runImportXtream(const QStringList& args)
{
    CatalogSize size;
    size.channels = 20000;
    size.movies = 60000;
    size.series = 20000;
    size.categories = 40;
    if (args.size() == 3) {
        size.channels = args[0].toInt();
        size.movies = args[1].toInt();
        size.series = args[2].toInt();
    } else if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: olva-bench import-xtream [LIVE MOVIES SERIES]\n");
        return 2;
    }
    ProviderThread server(size);
    FakeProvider& provider = server.provider();
    ImportBenchEnv env;
    const PlaylistInput input{QStringLiteral("Bench"), provider.baseUrl(), provider.username, provider.password,
                              true, PlaylistType::xtream, std::nullopt};
    QJsonObject result = timedAdd(env, input);
    result.insert(QStringLiteral("bench"), QStringLiteral("import-xtream"));

    // Storing alone: the movie library fetched again, stored into an empty library and over itself.
    const auto row = env.database->allPlaylists().front();
    const Credentials credentials = runTask(env.playlists.readCredentials(row));
    LibrarySnapshots snapshots;
    snapshots.emplace_back(Library::MOVIES,
                           runTask(env.xtream.library(row.id, row.baseUrl, credentials, Library::MOVIES)));
    const QJsonObject store = timedStores(*env.database, row.id, snapshots);
    const QJsonObject again = store.value(QStringLiteral("again")).toObject();
    const double againMs = std::max(again.value(QStringLiteral("ms")).toDouble(), 0.001);
    const qint64 rows = store.value(QStringLiteral("rows")).toInteger();
    result.insert(QStringLiteral("store"), store);
    result.insert(QStringLiteral("storeRows"), rows);
    result.insert(QStringLiteral("storeMs"), againMs);
    result.insert(QStringLiteral("storeRowsPerSecond"), qint64(double(rows) * 1000.0 / againMs));
    printResult(result);
    return result.contains(QStringLiteral("error")) ? 1 : 0;
}

} // namespace

const BenchCommand importXtreamCommand("import-xtream", "[LIVE MOVIES SERIES]", runImportXtream);
