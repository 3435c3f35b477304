// olva-bench browse [ROUNDS]: a generated catalog of 300 000 titles (60 000 channels, 180 000 movies,
// 60 000 series in 400 categories) imported from the fake provider into a fresh database, then the
// browser's requests, warm, ROUNDS times each (default 25): (a) the whole movie library by name,
// (b) the same while "the m" is typed one letter at a time, (c) a 5 000-title category by year,
// (d) favorites only with 2 000 favorites, (e) history with 5 000 progress rows. Each gives its median
// and worst time; "first_browse_ms" is (a) right after the import, the snapshot the import handed
// over ("first_browse_snapshot_ms", the read when it did not) included;
// "memory_growth_mb" is the peak resident memory of the browse session above what the import left,
// split into the catalog reader's movie snapshot (its peak while read, what it keeps) and the peak of
// what browsing built over it.
// "first_browse_step_baseline_ms" is SQLite stepping the snapshot's query with no row built, after
// the first browse. The baseline "resort_*" figures filter the snapshot and sort the result again on every request.

#include "bench_commands.h"
#include "bench_memory.h"
#include "browse_catalog.h"

#include "data/browsing/browsing_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/playlists/summary_rows.h"
#include "data/storage/database.h"
#include "data/profiles/user_repository.h"
#include "support/event_loop.h"
#include "provider_thread.h"
#include "support/test_services.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// Median and worst of a list of times, as two fields of the line.
void addTimes(BenchExtras& extras, const QString& name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0.0 : times[times.size() / 2];
    const double worst = times.empty() ? 0.0 : times.back();
    extras.add(name + QStringLiteral("_median_ms"), qRound(median * 100) / 100.0)
        .add(name + QStringLiteral("_worst_ms"), qRound(worst * 100) / 100.0);
}

template <class Work>
std::vector<double> timed(int rounds, Work work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(elapsedMs(timer));
    }
    return times;
}

// The plain way, for comparison: filter the snapshot in provider order, then sort what is left.
std::size_t resorted(const SummarySnapshot& titles, const QString& query, TitleSort order)
{
    std::vector<ItemRow> kept;
    for (const auto& row : *titles) {
        if (titleMatches(row.title, query))
            kept.push_back(row);
    }
    return SortRules::titles(std::move(kept), order).size();
}

void require(bool condition, const QString& what)
{
    if (!condition)
        throw BenchFailure(what);
}

BenchResult runBrowseBench(const QStringList& args)
{
    bool ok = true;
    const int rounds = args.isEmpty() ? 25 : args[0].toInt(&ok);
    if (!ok || rounds < 1 || args.size() > 1)
        throw BenchUsageError();

    const BrowseCatalog catalog = BrowseCatalog::generate();
    ProviderThread server([&catalog] { return browseCatalogProvider(catalog); });
    TestServices services({}, std::nullopt);
    BenchExtras extras;
    const BenchMeter meter;

    QElapsedTimer importTimer;
    importTimer.start();
    FakeProvider& provider = server.provider();
    auto adding = services->playlists.add(PlaylistInput{QStringLiteral("Bench"), provider.baseUrl(), provider.username,
                                                        provider.password, true, PlaylistType::xtream, std::nullopt});
    const QString playlistId = runTask(std::move(adding));
    extras.add(QStringLiteral("import_seconds"), roundedSeconds(elapsedMs(importTimer) / 1000.0));

    // the browse session starts here: the import's memory is the baseline
    const qint64 baseline = BenchMemory::resident();
    BenchMemory::resetPeak();
    BrowsingRepository& browsing = services->browsing;
    const CatalogReader& reader = services->playlists.catalog();

    BrowseRequest byName{playlistId, Library::MOVIES, {}, {}, {}, false, false, TitleSort::name};
    QElapsedTimer first;
    first.start();
    const SummarySnapshot movies = reader.summaries(playlistId, Library::MOVIES);
    const double snapshotMs = elapsedMs(first);
    const qint64 afterSnapshot = BenchMemory::resident();
    const qint64 snapshotPeak = BenchMemory::peakResident();
    BenchMemory::resetPeak();
    const BrowseResult firstResult = browsing.browseNow(byName);
    const double firstMs = elapsedMs(first);
    extras.add(QStringLiteral("first_browse_ms"), qRound(firstMs * 100) / 100.0)
        .add(QStringLiteral("first_browse_snapshot_ms"), qRound(snapshotMs * 100) / 100.0)
        .add(QStringLiteral("first_browse_views_ms"), qRound((firstMs - snapshotMs) * 100) / 100.0);
    require(firstResult.size() == BrowseCatalog::movies,
            QStringLiteral("the movie library holds %1 titles").arg(firstResult.size()));

    // the baseline of the snapshot read: SQLite stepping its query, no row built
    QElapsedTimer stepping;
    stepping.start();
    auto& statement = services->database.connection().cached(libraryTitlesSql());
    statement.bindAll(playlistId, code(Library::MOVIES));
    int stepped = 0;
    while (statement.step())
        ++stepped;
    statement.reset();
    extras.add(QStringLiteral("first_browse_step_baseline_ms"), qRound(elapsedMs(stepping) * 100) / 100.0);
    require(stepped == BrowseCatalog::movies, QStringLiteral("the snapshot query steps %1 rows").arg(stepped));

    // a profile with 2 000 favorites and 5 000 watched movies
    const Profile profile = runTask(services->users.saveProfile(std::nullopt, QStringLiteral("Bench"), 0));
    for (int i = 0; i < 2000; ++i) {
        auto setting = browsing.setFavorite(profile.id, itemModel((*movies)[std::size_t(i) * 89]), true);
        runTask(std::move(setting));
    }
    for (int i = 0; i < 5000; ++i) {
        const ItemRow& row = (*movies)[std::size_t(i) * 31 + 7];
        auto saving = services->users.saveProgress(
            {profile.id, playlistId, row.id, row.kind, 60000 + i, 6'000'000, 1'700'000'000'000 + i});
        runTask(std::move(saving));
    }
    byName.profileId = profile.id;

    // (a) the whole library by name
    int shown = 0;
    addTimes(extras, QStringLiteral("a"), timed(rounds, [&] { shown = browsing.browseNow(byName).size(); }));
    extras.add(QStringLiteral("a_titles"), shown);

    // (b) typing "the m"
    const QString keystrokes[] = {QStringLiteral("t"), QStringLiteral("th"), QStringLiteral("the"), QStringLiteral("the m")};
    std::vector<double> typing;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& query : keystrokes) {
            BrowseRequest request = byName;
            request.query = query;
            QElapsedTimer timer;
            timer.start();
            shown = browsing.browseNow(request).size();
            typing.push_back(elapsedMs(timer));
        }
    }
    addTimes(extras, QStringLiteral("b"), typing);
    extras.add(QStringLiteral("b_titles"), shown);

    // (c) the 5 000-title category by year
    BrowseRequest category = byName;
    category.categoryId = playlistId + QStringLiteral(":MOVIES:category:%1").arg(BrowseCatalog::largeMovieCategory);
    category.sort = TitleSort::year;
    if (browsing.browseNow(category).size() != 5000) {
        // the category's stored id, whatever form the import gives it
        for (const auto& summary : reader.categories(playlistId, Library::MOVIES)) {
            if (summary.titleCount == 5000)
                category.categoryId = summary.category.id;
        }
    }
    addTimes(extras, QStringLiteral("c"), timed(rounds, [&] { shown = browsing.browseNow(category).size(); }));
    require(shown == 5000, QStringLiteral("the large category shows %1 titles").arg(shown));

    // (d) favorites only
    BrowseRequest favorites = byName;
    favorites.favoritesOnly = true;
    addTimes(extras, QStringLiteral("d"), timed(rounds, [&] { shown = browsing.browseNow(favorites).size(); }));
    require(shown == 2000, QStringLiteral("favorites only shows %1 titles").arg(shown));

    // (e) history: the browser's watched list and the home screen's rows
    BrowseRequest watched = byName;
    watched.historyOnly = true;
    addTimes(extras, QStringLiteral("e"), timed(rounds, [&] { shown = browsing.browseNow(watched).size(); }));
    require(shown == 5000, QStringLiteral("history shows %1 titles").arg(shown));
    addTimes(extras, QStringLiteral("e_home_rows"), timed(rounds, [&] {
                 shown = int(browsing.historyNow(profile.id, true).size());
             }));

    // the catalog reader's snapshot of the movies, and what browsing built over it
    const qint64 browsingPeak = BenchMemory::peakResident();
    extras.add(QStringLiteral("memory_growth_mb"), megabytes(std::max(snapshotPeak, browsingPeak) - baseline))
        .add(QStringLiteral("memory_snapshot_peak_mb"), megabytes(snapshotPeak - baseline))
        .add(QStringLiteral("memory_snapshot_kept_mb"), megabytes(afterSnapshot - baseline))
        .add(QStringLiteral("memory_browsing_mb"), megabytes(browsingPeak - afterSnapshot));

    // the baseline: filtering and sorting again for every request
    const int baselineRounds = std::max(3, rounds / 5);
    addTimes(extras, QStringLiteral("resort_a"),
             timed(baselineRounds, [&] { shown = int(resorted(movies, QString(), TitleSort::name)); }));
    std::vector<double> resortTyping;
    for (int round = 0; round < baselineRounds; ++round) {
        for (const auto& query : keystrokes) {
            QElapsedTimer timer;
            timer.start();
            resorted(movies, query, TitleSort::name);
            resortTyping.push_back(elapsedMs(timer));
        }
    }
    addTimes(extras, QStringLiteral("resort_b"), resortTyping);
    return {catalog.bytes(), BrowseCatalog::channels + BrowseCatalog::movies + BrowseCatalog::series, meter.stop(),
            extras};
}

const BenchCommand browseCommand("browse", "[ROUNDS]", runBrowseBench);

} // namespace
