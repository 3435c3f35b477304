// olva-bench search [ROUNDS]: the browse benchmark's catalog of 300 000 titles, with genres, cast and
// directors on its movies and series (names in Latin with accents, Cyrillic, Greek and Arabic),
// imported from the fake provider into a fresh database; then every prefix of 30 queries typed one
// character at a time, ROUNDS times (default 3), each keystroke a whole search of the playlist.
// "keystroke_*" is the time of a search per keystroke, warm; "first_search_ms" the first search after
// the import with the catalog reader's snapshots already read (the folding of every title and list
// entry: the index build), "first_search_snapshots_ms" what reading those snapshots cost before it.
// "index_memory_mb" is the resident growth of the indexes' build (peak) and "index_bytes_mb" what
// they hold. The baseline "plain_scan_*" checks every title of the three libraries, lowered once
// beforehand, with QString::contains per keystroke: no folding, no reasons, no ranking.

#include "bench_commands.h"
#include "bench_memory.h"
#include "browse_catalog.h"
#include "search_catalog.h"
#include "provider_thread.h"

#include "data/playlists/playlist_repository.h"
#include "data/search/library_search_index.h"
#include "data/search/search_repository.h"
#include "support/event_loop.h"
#include "support/test_services.h"

#include <QElapsedTimer>
#include <algorithm>
#include <random>

namespace {

double rounded(double ms)
{
    return qRound(ms * 100) / 100.0;
}

void addTimes(BenchExtras& extras, const QString& name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times.empty() ? 0.0 : times[std::size_t(share * double(times.size() - 1))]; };
    extras.add(name + QStringLiteral("_median_ms"), rounded(at(0.5)))
        .add(name + QStringLiteral("_p95_ms"), rounded(at(0.95)))
        .add(name + QStringLiteral("_worst_ms"), rounded(times.empty() ? 0.0 : times.back()));
}


BenchResult runSearchBench(const QStringList& args)
{
    bool ok = true;
    const int rounds = args.isEmpty() ? 3 : args[0].toInt(&ok);
    if (!ok || rounds < 1 || args.size() > 1)
        throw BenchUsageError();

    const BrowseCatalog catalog = searchBenchCatalog();
    ProviderThread server([&catalog] { return browseCatalogProvider(catalog); });
    ServicesOptions options;
    options.metadataUrl = QString();
    TestServices services(std::move(options), std::nullopt);
    BenchExtras extras;
    const BenchMeter meter;

    FakeProvider& provider = server.provider();
    auto adding = services->playlists.add(PlaylistInput{QStringLiteral("Bench"), provider.baseUrl(), provider.username,
                                                        provider.password, true, PlaylistType::xtream, std::nullopt});
    const QString playlistId = runTask(std::move(adding));
    // the import's change notices arrive a turn later and make the reader start new snapshots
    runOneTurn();
    runOneTurn();
    SearchRepository& search = services->search;
    const CatalogReader& reader = services->playlists.catalog();

    QElapsedTimer snapshots;
    snapshots.start();
    std::size_t titles = 0;
    for (const Library library : {Library::LIVE, Library::MOVIES, Library::SERIES})
        titles += reader.summaries(playlistId, library)->size();
    extras.add(QStringLiteral("first_search_snapshots_ms"), rounded(elapsedMs(snapshots)));
    if (titles != std::size_t(BrowseCatalog::channels + BrowseCatalog::movies + BrowseCatalog::series))
        throw BenchFailure(QStringLiteral("the catalog holds %1 titles").arg(titles));

    const qint64 before = BenchMemory::resident();
    BenchMemory::resetPeak();
    QElapsedTimer first;
    first.start();
    auto searching = search.search(playlistId, QString::fromUtf8(searchBenchQueries[0]).left(1));
    const auto firstResults = runTask(std::move(searching));
    extras.add(QStringLiteral("first_search_ms"), rounded(elapsedMs(first)));
    extras.add(QStringLiteral("index_memory_mb"), megabytes(BenchMemory::peakResident() - before))
        .add(QStringLiteral("index_bytes_mb"), megabytes(qint64(search.indexBytes())));
    if (!firstResults || firstResults->movies.empty())
        throw BenchFailure(QStringLiteral("the first search found no movie"));

    std::vector<QString> keystrokes;
    for (const char* query : searchBenchQueries) {
        const QString text = QString::fromUtf8(query);
        for (qsizetype length = 1; length <= text.size(); ++length)
            keystrokes.push_back(text.left(length));
    }
    std::vector<double> typing;
    int found = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& query : keystrokes) {
            QElapsedTimer timer;
            timer.start();
            auto running = search.search(playlistId, query);
            const auto results = runTask(std::move(running));
            typing.push_back(elapsedMs(timer));
            if (results)
                found += int(results->movies.size() + results->series.size() + results->live.size());
        }
    }
    addTimes(extras, QStringLiteral("keystroke"), typing);
    extras.add(QStringLiteral("keystrokes"), int(keystrokes.size())).add(QStringLiteral("hits"), found / rounds);

    // the baseline: every title, lowered once beforehand, checked with a plain contains
    std::vector<QString> lowered;
    lowered.reserve(titles);
    for (const Library library : {Library::MOVIES, Library::SERIES, Library::LIVE}) {
        for (const ItemRow& row : *reader.summaries(playlistId, library))
            lowered.push_back(row.title.toLower());
    }
    std::vector<double> plain;
    for (const QString& query : keystrokes) {
        const QString part = query.toLower();
        QElapsedTimer timer;
        timer.start();
        int matches = 0;
        for (const QString& title : lowered)
            matches += title.contains(part) ? 1 : 0;
        plain.push_back(elapsedMs(timer));
        found += matches & 1;
    }
    addTimes(extras, QStringLiteral("plain_scan"), plain);

    // the movies' index alone, built on this thread (best of 3)
    const SummarySnapshot movies = reader.summaries(playlistId, Library::MOVIES);
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        const LibrarySearchIndex index(movies, true);
        const double ms = elapsedMs(timer);
        best = round == 0 ? ms : std::min(best, ms);
    }
    extras.add(QStringLiteral("movie_index_build_ms"), rounded(best));
    return {catalog.bytes(), qint64(titles), meter.stop(), extras};
}

const BenchCommand searchCommand("search", "[ROUNDS]", runSearchBench);

} // namespace
