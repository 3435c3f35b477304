// olva-bench app-start: a database holding a 300 000-title playlist (the browse benchmark's
// catalog), one profile with 5 000 progress rows and 2 000 favorites, made active. Then a fresh
// process opens it offscreen, starts the app model and enters the profile; "home_ms" is the time
// from starting that process to the home state loaded (active playlist applied, home rows and the
// first browse list read), and "movies_rss_mb" its resident memory after opening the movie library
// sorted by name. Baseline in the same run: "process_baseline_ms", the same program started and
// ended at once; "services_baseline_ms", the child's own time to open the services.
// (app-start-child DIR PROFILE is the measured process; app-start-child is the baseline.)

#include "bench_commands.h"
#include "bench_memory.h"
#include "browse_catalog.h"
#include "provider_thread.h"

#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "data/storage/database.h"
#include "state/app_model.h"
#include "state/services.h"
#include "state/services_options.h"
#include "support/event_loop.h"
#include "support/test_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Must stay the same text that announceHome writes; runChild searches the child's output for it to
// stop the home_ms clock.
const QString homeMarker = QStringLiteral("home-loaded");

void require(bool condition, const QString& what)
{
    if (!condition)
        throw BenchFailure(what);
}

// Imports the catalog into `directory` and returns the profile id.
QString prepare(const QString& directory, qint64& inputBytes)
{
    const BrowseCatalog catalog = BrowseCatalog::generate();
    inputBytes = catalog.bytes();
    // The lambda builds the provider from catalog, which is declared first and so outlives server.
    ProviderThread server([&catalog] { return browseCatalogProvider(catalog); });
    ServicesOptions options;
    options.dataDirectory = directory;
    options.metadataUrl = QString();
    TestServices services(options, std::nullopt);
    FakeProvider& provider = server.provider();
    auto adding = services->playlists.add(PlaylistInput{QStringLiteral("Bench"), provider.baseUrl(), provider.username,
                                                        provider.password, true, PlaylistType::xtream, std::nullopt});
    const QString playlistId = runTask(std::move(adding));
    // The playlist is made active here, before the child starts, because the child's home
    // condition waits on activePlaylistId and activePlaylistApplied.
    services->activePlaylist.select(playlistId);
    const Profile profile = runTask(services->users.saveProfile(std::nullopt, QStringLiteral("Bench"), 0));
    const SummarySnapshot movies = services->playlists.catalog().summaries(playlistId, Library::MOVIES);
    // The index arithmetic below reads from this snapshot, so the import must have produced every
    // movie first.
    require(movies && movies->size() == std::size_t(BrowseCatalog::movies), QStringLiteral("the import is incomplete"));
    AppDatabase& database = services->database;
    // All 7 000 rows go in one transaction. Favorites take every 89th movie: i = 1999 reads index
    // 177 911, so the list must be longer than that. Distinct i give distinct indices, so no
    // favorite repeats.
    database.transaction([&] {
        for (int i = 0; i < 2000; ++i) {
            const ItemRow& row = (*movies)[std::size_t(i) * 89];
            database.putFavorite({profile.id, playlistId, row.id, row.kind, 1'700'000'000'000 + i});
        }
        for (int i = 0; i < 5000; ++i) {
            // Progress rows use a stride of 31 offset by 7, so i = 4999 reads index 154 976. The
            // two strides meet on some movies (i = 6 here and progress i = 17 both reach index
            // 534), so a title can be both a favorite and in progress.
            const ItemRow& row = (*movies)[std::size_t(i) * 31 + 7];
            database.putProgress({profile.id, playlistId, row.id, row.kind, 60000 + i, 6'000'000, 1'700'000'000'000 + i});
        }
    });
    return profile.id;
}

// markerMs stays 0 until the marker has been seen; line holds the child's last output line parsed
// as JSON.
struct ChildRun {
    double markerMs = 0;
    QJsonObject line;
};

ChildRun runChild(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // The timer starts before start(), so markerMs includes launching the process and loading the
    // program as well as the child's own work.
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("app-start-child")} + arguments);
    require(child.waitForStarted(30000), QStringLiteral("the child did not start"));
    ChildRun run;
    QByteArray output;
    // Output is accumulated because the marker may arrive split across two reads. Each wait gives
    // up after 120 s without new output.
    while (run.markerMs == 0) {
        require(child.waitForReadyRead(120000), QStringLiteral("the child ended before the home state"));
        output += child.readAllStandardOutput();
        if (output.contains(homeMarker.toUtf8()))
            run.markerMs = double(timer.nsecsElapsed()) / 1e6;
    }
    // After the marker the measured child still opens the movie library, so up to 300 s more is
    // allowed before the rest of its output is read.
    require(child.waitForFinished(300000), QStringLiteral("the child did not end"));
    output += child.readAllStandardOutput();
    // The result line comes last, after the marker. trimmed drops the final newline so that split
    // leaves no empty last element.
    const QList<QByteArray> lines = output.trimmed().split('\n');
    run.line = QJsonDocument::fromJson(lines.last()).object();
    // A failing child prints only job and error; its message is carried on in the BenchFailure.
    require(!run.line.contains(QStringLiteral("error")),
            QStringLiteral("child: %1").arg(run.line.value(QStringLiteral("error")).toString()));
    return run;
}

BenchResult runAppStartBench(const QStringList& args)
{
    if (!args.isEmpty())
        throw BenchUsageError();
    // The directory and the database in it are removed when directory goes out of scope, after
    // both children have ended.
    QTemporaryDir directory;
    qint64 inputBytes = 0;
    const QString profileId = prepare(directory.path(), inputBytes);

    // The meter starts after prepare, so seconds, cpu_seconds and peak_rss_mb cover this process
    // while it waits on the two children, not the import.
    const BenchMeter meter;
    // The baseline child runs first with no arguments and announces at once, so its markerMs is
    // the cost of starting and ending the program.
    const ChildRun baseline = runChild({});
    const ChildRun measured = runChild({directory.path(), profileId});
    BenchExtras extras;
    // Times are rounded to a tenth of a millisecond, e.g. 412.37 → 4123.7 → 4124 → 412.4. The
    // ratio keeps two decimals, e.g. 412.37 / 35.2 = 11.715… → 11.72. The other fields are copied
    // unchanged from the measured child's line.
    extras.add(QStringLiteral("home_ms"), qRound(measured.markerMs * 10) / 10.0)
        .add(QStringLiteral("process_baseline_ms"), qRound(baseline.markerMs * 10) / 10.0)
        .add(QStringLiteral("home_over_baseline"), qRound(measured.markerMs / baseline.markerMs * 100) / 100.0)
        .add(QStringLiteral("services_baseline_ms"), measured.line.value(QStringLiteral("services_ms")))
        .add(QStringLiteral("model_home_ms"), measured.line.value(QStringLiteral("model_home_ms")))
        .add(QStringLiteral("home_rss_mb"), measured.line.value(QStringLiteral("home_rss_mb")))
        .add(QStringLiteral("movies_rss_mb"), measured.line.value(QStringLiteral("movies_rss_mb")))
        .add(QStringLiteral("movies_open_ms"), measured.line.value(QStringLiteral("movies_open_ms")));
    // items counts every title of the catalog across the three libraries.
    return {inputBytes, BrowseCatalog::channels + BrowseCatalog::movies + BrowseCatalog::series, meter.stop(), extras};
}

void announceHome()
{
    // The flush must come at once. On a pipe, stdout is fully buffered, so without it the parent
    // would see the marker only when the child exits, inflating home_ms.
    std::fputs("home-loaded\n", stdout);
    std::fflush(stdout);
}

BenchResult runAppStartChild(const QStringList& args)
{
    const BenchMeter meter;
    // With no arguments this is the baseline process: it announces and returns before opening
    // anything.
    if (args.isEmpty()) {
        announceHome();
        return {0, 0, meter.stop()};
    }
    if (args.size() != 2)
        throw BenchUsageError();
    // This timer starts inside the child, so servicesMs and homeMs leave out process launch,
    // unlike the parent's markerMs.
    QElapsedTimer timer;
    timer.start();
    ServicesOptions options;
    options.dataDirectory = args[0];
    options.metadataUrl = QString();
    // Opens the database that prepare stored in the directory the parent passes.
    auto creating = Services::create(options);
    const std::unique_ptr<Services> services = runTask(std::move(creating));
    const double servicesMs = double(timer.nsecsElapsed()) / 1e6;

    AppModel model(*services);
    runTask(model.start());
    model.selectProfile(args[1]);
    const AppState& state = model.state();
    // The predicate is polled while events are processed, for at most 120 s. Every part must be
    // present, and the favorite, continue and recent rows must be non-empty; prepare's favorites
    // and progress rows are there to fill them.
    const bool home = processEventsUntil(
        [&] {
            return state.route == AppRoute::home && state.activePlaylistApplied && state.activePlaylistId
                && state.browseItems && !state.favoriteItems.empty() && !state.continueItems.empty()
                && !state.recentItems.empty();
        },
        120000);
    require(home, QStringLiteral("the home state did not load"));
    const double homeMs = double(timer.nsecsElapsed()) / 1e6;
    // The marker is printed once the predicate holds and before the memory readings, so the
    // parent's clock stops where homeMs does.
    announceHome();
    const qint64 homeRss = BenchMemory::resident();

    QElapsedTimer opening;
    opening.start();
    // The sort is saved before browsing so the movie list opens sorted by name. The wait ends only
    // when the list holds every movie.
    model.saveSort(Library::MOVIES, LibrarySort{CategorySort::provider, TitleSort::name});
    model.browseActivePlaylist();
    model.selectLibrary(Library::MOVIES);
    const bool movies = processEventsUntil(
        [&] { return state.browseItems && state.browseItems->size() == BrowseCatalog::movies; }, 120000);
    require(movies, QStringLiteral("the movie library did not load"));
    const double moviesMs = double(opening.nsecsElapsed()) / 1e6;
    BenchExtras extras;
    extras.add(QStringLiteral("services_ms"), qRound(servicesMs * 10) / 10.0)
        .add(QStringLiteral("model_home_ms"), qRound(homeMs * 10) / 10.0)
        .add(QStringLiteral("home_rss_mb"), megabytes(homeRss))
        .add(QStringLiteral("movies_rss_mb"), megabytes(BenchMemory::resident()))
        .add(QStringLiteral("movies_open_ms"), qRound(moviesMs * 10) / 10.0);
    // items is the size of the movie list just opened.
    return {0, state.browseItems->size(), meter.stop(), extras};
}

// These statics register the commands when the program loads. The name "app-start-child" must
// match the one runChild passes to its own executable.
const BenchCommand appStartCommand("app-start", "", runAppStartBench);
const BenchCommand appStartChildCommand("app-start-child", "[DIR PROFILE]", runAppStartChild);

} // namespace
