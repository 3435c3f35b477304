// olva-bench import-xtream [LIVE MOVIES SERIES]: a whole Xtream import into a fresh database,
// against the fake provider on 127.0.0.1 served from its own thread, then the rate at which one
// library's rows are stored.

#include "bench_commands.h"
#include "import_bench.h"

#include "data/playlist_store.h"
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

    // Storing alone: the movie library fetched again and written over the stored one.
    const auto row = env.database->allPlaylists().front();
    const Credentials credentials = runTask(env.playlists.readCredentials(row));
    LibrarySnapshot snapshot = runTask(env.xtream.library(row.id, row.baseUrl, credentials, Library::MOVIES));
    const qint64 rows = qint64(snapshot.items.size() + snapshot.categories.size());
    QElapsedTimer storing;
    storing.start();
    env.database->transaction([&] { storeLibrary(*env.database, row.id, Library::MOVIES, snapshot); });
    const qint64 storeUs = std::max<qint64>(storing.nsecsElapsed() / 1000, 1);
    result.insert(QStringLiteral("storeRows"), rows);
    result.insert(QStringLiteral("storeMs"), double(storeUs) / 1000.0);
    result.insert(QStringLiteral("storeRowsPerSecond"), qint64(double(rows) * 1e6 / double(storeUs)));
    printResult(result);
    return result.contains(QStringLiteral("error")) ? 1 : 0;
}

} // namespace

const BenchCommand importXtreamCommand("import-xtream", "[LIVE MOVIES SERIES]", runImportXtream);
