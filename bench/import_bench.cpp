/*
 * Turns command-line arguments into playlist sources and times each step of an import. m3uSource
 * and xtreamServerSource build an ImportSource and register any password or token with
 * BenchReport::keepSecret. timedAdd adds the source through the playlist repository while a
 * BenchMeter and a StallMeter run, and it takes each library's time from the progress callbacks.
 * storedLibraries then fetches the libraries of the one stored playlist again, and timedStores
 * writes those snapshots in three timed passes. Each async step is driven to completion with
 * runTask before the next one starts.
 */
#include "import_bench.h"

#include "bench_commands.h"

#include "core/errors.h"
#include "data/playlists/playlist_repository.h"
#include "data/playlists/playlist_store.h"
#include "data/storage/database.h"
#include "support/event_loop.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

// Only sources of kind "server" are paced as the app paces requests; files and the fake provider
// have their waits taken out.
ImportBenchEnv::Pacing ImportSource::pacing() const
{
    // A real server is asked no faster than the app would ask it.
    return kind == QLatin1String("server") ? ImportBenchEnv::Pacing::asTheApp : ImportBenchEnv::Pacing::waitsTakenOut;
}

namespace {

PlaylistInput namedInput(PlaylistType type)
{
    PlaylistInput input;
    input.name = QStringLiteral("Bench");
    input.type = type;
    // The address is the one given on the command line, plain HTTP included.
    input.allowHttp = true;
    return input;
}

// A login in an M3U link sits in its user part or in query values such as "password".
void keepLinkSecrets(const QString& link)
{
    const QUrl url(link);
    BenchReport::keepSecret(url.password());
    // Decoded values are recorded. The key match is case-insensitive and works on substrings, so
    // "password", "PASS" and "access_token" all count.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        if (key.contains(QLatin1String("pass"), Qt::CaseInsensitive)
            || key.contains(QLatin1String("token"), Qt::CaseInsensitive))
            BenchReport::keepSecret(value);
}

} // namespace

ImportSource m3uSource(const QStringList& arguments)
{
    // The URL form needs exactly "--url" followed by the link, in that order.
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--url")) {
        keepLinkSecrets(arguments[1]);
        ImportSource source{namedInput(PlaylistType::m3uUrl), QStringLiteral("server")};
        source.input.url = arguments[1];
        return source;
    }
    if (arguments.size() != 1 || arguments[0].startsWith(QLatin1String("--")))
        throw BenchUsageError();
    ImportSource source{namedInput(PlaylistType::m3uFile), QStringLiteral("file")};
    // Only the file name is kept as the playlist's file name. The text is read in full, and its
    // size on disk is added to the bytes in the result.
    source.input.file = M3uFile{QFileInfo(arguments[0]).fileName(), readTextFile(arguments[0])};
    source.fileBytes = fileSize(arguments[0]);
    return source;
}

ImportSource xtreamServerSource(const QStringList& arguments)
{
    // Reads the arguments as flag and value pairs; a trailing argument without a partner is
    // dropped, and a repeated flag overwrites the earlier value.
    QHash<QString, QString> values;
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2)
        values.insert(arguments[i], arguments[i + 1]);
    // Secrets are registered before the check below, so they stay out of output even when the
    // arguments are rejected.
    const QString password = values.value(QStringLiteral("--password"));
    BenchReport::keepSecret(password);
    keepLinkSecrets(values.value(QStringLiteral("--server")));
    const QStringList names{QStringLiteral("--server"), QStringLiteral("--user"), QStringLiteral("--password")};
    // Six arguments, three distinct keys, and the three names all non-empty; a repeated or unknown
    // flag leaves one name empty and fails the check.
    const bool complete = arguments.size() == 6 && values.size() == 3
        && std::all_of(names.begin(), names.end(), [&](const QString& name) { return !values.value(name).isEmpty(); });
    if (!complete)
        throw BenchUsageError();
    ImportSource source{namedInput(PlaylistType::xtream), QStringLiteral("server")};
    source.input.url = values.value(QStringLiteral("--server"));
    source.input.username = values.value(QStringLiteral("--user"));
    source.input.password = password;
    return source;
}

BenchResult timedAdd(ImportBenchEnv& env, const ImportSource& source)
{
    QElapsedTimer wall;
    QHash<QString, qint64> libraryStarted;
    QJsonObject libraryMs;
    int titles = 0;
    std::optional<QString> error;
    // A library's time runs from its first IMPORTING report to its latest one, so a library that
    // reports only once has no entry. titles keeps the itemCount of the last report.
    const auto onProgress = [&](const PlaylistImportProgress& progress) {
        // This does not return: a FAILED stage is not IMPORTING, so the check below ends the
        // callback.
        if (progress.stage == ImportStage::FAILED)
            error = progress.error.value_or(QStringLiteral("the import failed"));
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
    const double threadCpuBefore = threadCpuSeconds();
    const BenchMeter meter;
    wall.start();
    stalls.start();
    auto adding = env.playlists().add(source.input, onProgress);
    runTask(std::move(adding));
    // The meters are stopped before the error check, so a failed import still leaves them stopped.
    const BenchFigures figures = meter.stop();
    stalls.stop();
    if (error)
        throw UserFacingError(*error);

    // Processor time of the event loop's thread alone; the line's covers the workers, and for the fake
    // provider its thread too.
    return {source.fileBytes + env.bytesReceived(), titles, figures,
            BenchExtras{{"source", source.kind},
                        {"thread_cpu_seconds", roundedSeconds(threadCpuSeconds() - threadCpuBefore)},
                        {"longest_stall_ms", stalls.longestMs()},
                        {"lateness_p99_ms", stalls.lateness99Ms()},
                        {"library_ms", libraryMs},
                        {"gate_wait_seconds", roundedSeconds(env.gateWaitSeconds())}}};
}

StoredLibraries storedLibraries(ImportBenchEnv& env, XtreamClient& client, const std::vector<Library>& libraries)
{
    // Exactly one stored playlist is expected, because the environment's database is fresh.
    const auto rows = env.database().allPlaylists();
    if (rows.size() != 1)
        throw BenchFailure(QStringLiteral("the import stored %1 playlists instead of one").arg(rows.size()));
    const PlaylistRow& row = rows.front();
    auto reading = env.playlists().readCredentials(row);
    const Credentials credentials = runTask(std::move(reading));
    StoredLibraries stored{row.id, {}};
    // Fetches the libraries one after another, in the order given, with the stored address and
    // decrypted credentials.
    for (const Library library : libraries) {
        auto fetching = client.library(row.id, row.baseUrl, credentials, library);
        stored.snapshots.emplace_back(library, runTask(std::move(fetching)));
    }
    return stored;
}

namespace {

QJsonObject timedStorePass(AppDatabase& database, const QString& playlistId, const LibrarySnapshots& snapshots,
                           qint64 rows)
{
    QElapsedTimer wall;
    const double cpuBefore = threadCpuSeconds();
    wall.start();
    for (const auto& entry : snapshots) // a lambda cannot capture a structured binding in clang 14
        database.transaction([&] { storeLibrary(database, playlistId, entry.first, entry.second); });
    // Converts nanoseconds to whole microseconds (at least 1) and then to milliseconds; for
    // example 2,345,678 ns gives 2.345 ms.
    const double ms = double(std::max<qint64>(wall.nsecsElapsed() / 1000, 1)) / 1000.0;
    // The floor of 1 ms keeps the division below finite: 50,000 rows in 250 ms of processor time
    // gives 200,000 rows per second.
    const qint64 cpuMs = std::max<qint64>(qint64((threadCpuSeconds() - cpuBefore) * 1000), 1);
    return {{QStringLiteral("ms"), ms},
            {QStringLiteral("cpu_ms"), cpuMs},
            {QStringLiteral("rows_per_second"), rows * 1000 / cpuMs}};
}

} // namespace

StorePasses timedStores(ImportBenchEnv& env, const QString& playlistId, const LibrarySnapshots& snapshots)
{
    AppDatabase& database = env.database();
    StorePasses result;
    auto& connection = database.connection();
    // Counts the rows and clears these libraries in one untimed transaction, so the "first" pass
    // starts from empty libraries.
    database.transaction([&] {
        for (const auto& [library, snapshot] : snapshots) {
            result.rows += qint64(snapshot.items.size() + snapshot.categories.size());
            connection.execute("DELETE FROM items WHERE playlistId = ? AND library = ?", playlistId, name(library));
            connection.execute("DELETE FROM categories WHERE playlistId = ? AND library = ?", playlistId,
                               name(library));
        }
    });
    {
        // fresh is declared after dir, so the database is closed before the temporary directory is
        // removed.
        QTemporaryDir dir;
        const auto fresh = AppDatabase::open(dir.filePath(QStringLiteral("fresh.db")));
        result.passes.insert(QStringLiteral("fresh"), timedStorePass(*fresh, playlistId, snapshots, result.rows));
    }
    result.passes.insert(QStringLiteral("first"), timedStorePass(database, playlistId, snapshots, result.rows));
    // Runs over the rows the "first" pass just wrote.
    result.passes.insert(QStringLiteral("again"), timedStorePass(database, playlistId, snapshots, result.rows));
    return result;
}
