#include "import_bench.h"

#include "data/playlists/playlist_store.h"
#include "support/event_loop.h"

#include <QHash>
#include <ctime>

StallMeter::StallMeter()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_ - 1);
        last_ = now;
    });
}

void StallMeter::start()
{
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start();
}

void StallMeter::stop()
{
    // The loop may not have turned at all since the last tick.
    longest_ = std::max(longest_, clock_.elapsed() - last_ - 1);
    timer_.stop();
}

namespace {

qint64 cpuMsOf(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

} // namespace

PlaylistInput m3uFileInput(const QString& text)
{
    return PlaylistInput{QStringLiteral("Bench"), {}, {}, {}, false, PlaylistType::m3uFile,
                         M3uFile{QStringLiteral("bench.m3u"), text}};
}

qint64 threadCpuMs()
{
    return cpuMsOf(CLOCK_THREAD_CPUTIME_ID);
}

qint64 processCpuMs()
{
    return cpuMsOf(CLOCK_PROCESS_CPUTIME_ID);
}

QJsonObject timedAdd(ImportBenchEnv& env, const PlaylistInput& input)
{
    QElapsedTimer wall;
    QHash<QString, qint64> libraryStarted;
    QJsonObject libraryMs;
    int titles = 0;
    QString error;
    const auto onProgress = [&](const PlaylistImportProgress& progress) {
        if (progress.stage == ImportStage::FAILED)
            error = progress.error.value_or(QString());
        if (progress.stage != ImportStage::IMPORTING || !progress.library)
            return;
        const QString library = name(*progress.library);
        if (!libraryStarted.contains(library))
            libraryStarted.insert(library, wall.elapsed());
        else
            libraryMs.insert(library, wall.elapsed() - libraryStarted.value(library));
        titles = progress.itemCount;
    };

    StallMeter stalls;
    const qint64 cpuBefore = threadCpuMs();
    const qint64 processCpuBefore = processCpuMs();
    wall.start();
    stalls.start();
    runTask(env.playlists.add(input, onProgress));
    const qint64 elapsed = wall.elapsed();
    stalls.stop();

    QJsonObject result{{QStringLiteral("titles"), titles},
                       {QStringLiteral("ms"), elapsed},
                       {QStringLiteral("cpuMs"), threadCpuMs() - cpuBefore},
                       // every thread: the workers, and for a provider import the fake provider too
                       {QStringLiteral("processCpuMs"), processCpuMs() - processCpuBefore},
                       {QStringLiteral("longestStallMs"), stalls.longestMs()},
                       {QStringLiteral("libraryMs"), libraryMs}};
    if (!error.isEmpty())
        result.insert(QStringLiteral("error"), error);
    return result;
}

namespace {
QJsonObject timedStorePass(AppDatabase& database, const QString& playlistId, const LibrarySnapshots& snapshots,
                           qint64 rows)
{
    QElapsedTimer wall;
    const qint64 cpuBefore = threadCpuMs();
    wall.start();
    for (const auto& [library, snapshot] : snapshots)
        database.transaction([&] { storeLibrary(database, playlistId, library, snapshot); });
    const qint64 elapsedUs = std::max<qint64>(wall.nsecsElapsed() / 1000, 1);
    const qint64 cpuMs = std::max<qint64>(threadCpuMs() - cpuBefore, 1);
    return {{QStringLiteral("ms"), double(elapsedUs) / 1000.0},
            {QStringLiteral("cpuMs"), cpuMs},
            {QStringLiteral("rowsPerSecond"), rows * 1000 / cpuMs}};
}
} // namespace

QJsonObject timedStores(AppDatabase& database, const QString& playlistId, const LibrarySnapshots& snapshots)
{
    qint64 rows = 0;
    auto& connection = database.connection();
    database.transaction([&] {
        for (const auto& [library, snapshot] : snapshots) {
            rows += qint64(snapshot.items.size() + snapshot.categories.size());
            connection.execute("DELETE FROM items WHERE playlistId = ? AND library = ?", playlistId, name(library));
            connection.execute("DELETE FROM categories WHERE playlistId = ? AND library = ?", playlistId,
                               name(library));
        }
    });
    QJsonObject result{{QStringLiteral("rows"), rows}};
    {
        QTemporaryDir dir;
        const auto fresh = AppDatabase::open(dir.filePath(QStringLiteral("fresh.db")));
        result.insert(QStringLiteral("fresh"), timedStorePass(*fresh, playlistId, snapshots, rows));
    }
    result.insert(QStringLiteral("first"), timedStorePass(database, playlistId, snapshots, rows));
    result.insert(QStringLiteral("again"), timedStorePass(database, playlistId, snapshots, rows));
    return result;
}
