// olva-bench filmography [MOVIES SERIES]: a library of MOVIES movies and SERIES series (default
// 180 000 and 60 000) with provider-style names, a person with 400 credits and a related feed of
// 80 titles matched against it. Prints the snapshot build (rows and key index of both libraries,
// best of three) and the median time of matching the filmography and the feed, with baselines from
// the same run: reading the same rows from SQLite, and one plain pass lower-casing every title.

#include "bench_commands.h"

#include "data/metadata/filmography_repository.h"
#include "data/metadata/metadata_repository.h"
#include "data/metadata/title_keys.h"
#include "data/storage/database.h"
#include "support/event_loop.h"
#include "support/test_services.h"

#include <QElapsedTimer>
#include <algorithm>
#include <random>

namespace {

// Thirty-six words, three per generated name, so a library of hundreds of thousands of titles
// keeps repeating the same names, as provider catalogues do.
const char* const words[] = {"Silent", "River", "Crimson", "Harbor", "Midnight", "Echo", "Golden", "Shadow",
                             "Winter", "Storm", "Broken", "Arrow", "Hidden", "Empire", "Lost", "City", "Last",
                             "Summer", "Iron", "Heart", "Wild", "Star", "Dark", "Water", "Night", "Fire", "Blue",
                             "Road", "Ghost", "King", "Paper", "Moon", "Black", "Garden", "Glass", "House"};
// Titles in other scripts, appended after " | " to about one provider name in ten.
const char* const scripts[] = {"Ночной поезд", "الطريق الطويل", "Το μπλε σπίτι", "夜の港", "Тихий Дон"};
// The empty entries are repeated on purpose: 3 of the 10 prefixes and 2 of the 7 suffixes are
// empty, so about 30% of names get no prefix.
const char* const prefixes[] = {"", "", "", "[FR] ", "EN: ", "UK - ", "4K | ", "01. ", "VOD - ", "[MULTI] "};
const char* const suffixes[] = {"", "", " 4K", " [HEVC]", " 1080p", " (US)", " FHD"};

// The true identity of a title: credits are built from base and year, while the library row only
// ever holds the name disguised by providerName.
struct Work {
    QString base;  // the name the metadata service knows
    int year = 2000;
};

// Maps a raw 64-bit draw onto the list by remainder, so any draw gives a valid entry; for example
// r = 47 over the 36 words gives index 11, "Arrow".
QString pick(const char* const* list, size_t size, quint64 r)
{
    return QString::fromUtf8(list[r % size]);
}

// A third of the names start with "The", a quarter get a trailing number, and the year falls in
// 1950 to 2024.
Work work(std::mt19937_64& random, int index)
{
    const auto w = [&] { return pick(words, std::size(words), random()); };
    QString base = random() % 3 == 0 ? QStringLiteral("The %1 %2 %3").arg(w(), w(), w())
                                     : QStringLiteral("%1 %2 %3").arg(w(), w(), w());
    if (random() % 4 == 0)
        base += QStringLiteral(" %1").arg(index % 50 + 2);
    // random() % 75 gives 0 to 74, so the years run from 1950 to 2024.
    return {base, 1950 + int(random() % 75)};
}

// How a provider writes the work's name.
QString providerName(std::mt19937_64& random, const Work& w, bool series)
{
    QString name = pick(prefixes, std::size(prefixes), random()) + w.base;
    // A separate draw decides the script, and a further draw picks which one, so names with a
    // script use up more of the random sequence.
    if (random() % 10 == 0)
        name += QStringLiteral(" | ") + pick(scripts, std::size(scripts), random());
    // Only series can get a season marker (" - S01" to " - S09"). When that draw fails, or for
    // movies, a fresh draw gives half of the names the year in parentheses.
    if (series && random() % 3 == 0)
        name += QStringLiteral(" - S0%1").arg(random() % 9 + 1);
    else if (random() % 2 == 0)
        name += QStringLiteral(" (%1)").arg(w.year);
    return name + pick(suffixes, std::size(suffixes), random());
}

// The person's 400 credits, the 80 related titles, and the number of library rows, which is later
// used to check that the snapshots kept every title.
struct Fixture {
    std::vector<PersonCredit> credits;
    std::vector<PersonCredit> related;
    qint64 titleCount = 0;
};

// Movies take indexes 0 to movies-1 and series follow. Every row is written in one transaction,
// and works[i] lines up with item i so that credits can point back at a row's true name.
Fixture fill(AppDatabase& database, int movies, int series)
{
    // std::mt19937_64's sequence is fixed by the standard, so a fixed seed gives the same sequence
    // of draws on every run with the same sizes.
    std::mt19937_64 random(18);
    Fixture fixture;
    std::vector<std::pair<Work, bool>> works;
    database.transaction([&] {
        PlaylistRow playlist;
        playlist.id = QStringLiteral("p");
        playlist.name = QStringLiteral("Bench");
        // A starting sync time, which the snapshot runs below bump to force rebuilds.
        playlist.lastSync = 1;
        database.putPlaylist(playlist);
        for (int i = 0; i < movies + series; ++i) {
            const bool isSeries = i >= movies;
            const Work w = work(random, i);
            ItemRow item;
            item.id = QStringLiteral("p:%1").arg(i);
            item.playlistId = QStringLiteral("p");
            item.categoryId = QStringLiteral("p:c%1").arg(i % 40);
            item.library = isSeries ? Library::SERIES : Library::MOVIES;
            item.kind = isSeries ? ContentKind::SERIES : ContentKind::MOVIE;
            item.remoteId = QString::number(i);
            item.title = providerName(random, w, isSeries);
            // One row in five has no year, so matching cannot always rely on the year.
            item.year = random() % 5 == 0 ? std::nullopt : std::optional<qint64>(w.year);
            // One row in ten carries a provider TMDB id, numbered 5,000,000 + i, a range apart
            // from the 1, 2 and 9 million ranges used for credit ids.
            item.tmdbId = random() % 10 == 0 ? std::optional<qint64>(5'000'000 + i) : std::nullopt;
            if (random() % 10 < 7)
                item.artworkUrl = QStringLiteral("https://img.example.com/%1.jpg").arg(i);
            item.extension = QStringLiteral("mkv");
            item.sortOrder = i;
            database.putItem(item);
            works.emplace_back(w, isSeries);
        }
    });
    fixture.titleCount = movies + series;
    // Captures random by reference, so credits continue the same sequence. The keys come from the
    // base name and not the provider's spelling, and the year is jittered.
    const auto credit = [&](qint64 id, const Work& w, bool isSeries) {
        PersonCredit c;
        c.tmdbId = id;
        c.kind = isSeries ? ContentKind::SERIES : ContentKind::MOVIE;
        // random() % 3 - 1 gives -1, 0 or +1, so a work from 1987 is credited as 1986, 1987 or
        // 1988.
        c.year = w.year + int(random() % 3) - 1;
        c.departments = {QStringLiteral("Acting")};
        c.popularity = double(random() % 1000) / 10;
        c.keys = titleKeys(w.base);
        return c;
    };
    // three in four credits are works of the library, the rest are not in it
    for (int i = 0; i < 400; ++i) {
        // The index and the absent work are both drawn on every pass, even when only one is used,
        // so the sequence of draws does not depend on which branch is taken.
        const size_t at = size_t(random() % works.size());
        const Work absent = work(random, i);
        // i % 4 == 3 gives 100 of the 400 credits works that are not in the library (ids 9,000,000
        // + i); the other 300 point at a library row.
        fixture.credits.push_back(i % 4 == 3 ? credit(9'000'000 + i, absent, false)
                                             : credit(1'000'000 + i, works[at].first, works[at].second));
    }
    for (int i = 0; i < 80; ++i) {
        // Related titles are drawn only from indexes below movies, so they always refer to movie
        // rows.
        const size_t at = size_t(random() % size_t(movies));
        fixture.related.push_back(credit(2'000'000 + i, works[at].first, false));
    }
    return fixture;
}

// Takes a copy and sorts it; with the 41 runs below it returns element 20, the true middle.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

BenchResult runFilmographyBench(const QStringList& args)
{
    // Accepts no arguments (the default sizes) or exactly two.
    if (args.size() != 0 && args.size() != 2)
        throw BenchUsageError();
    // toInt gives 0 for text that is not a number, so a bad size fails the check below.
    const int movies = args.isEmpty() ? 180000 : args[0].toInt();
    const int series = args.isEmpty() ? 60000 : args[1].toInt();
    if (movies <= 0 || series <= 0)
        throw BenchUsageError();
    ServicesOptions options;
    options.metadataUrl = QString();
    TestServices services(std::move(options), std::nullopt);
    AppDatabase& database = services->database;
    const Fixture fixture = fill(database, movies, series);
    FilmographyRepository& repository = services->metadata.filmographies();

    BenchExtras extras;
    const BenchMeter meter;
    QElapsedTimer timer;
    // baseline: the same rows read from SQLite, and one plain pass over their titles
    timer.start();
    std::vector<QString> titles;
    auto& statement = database.connection().cached(
        "SELECT id, title, year, tmdbId, artworkUrl FROM items WHERE playlistId = 'p' AND parentId IS NULL "
        "ORDER BY library, sortOrder, id");
    // Reads the same rows the snapshot loads, top-level items of playlist "p" in library order,
    // into QStrings.
    while (statement.step()) {
        const auto title = statement.columnUtf8(1);
        titles.push_back(QString::fromUtf8(title.data(), qsizetype(title.size())));
    }
    // Returns the cached statement to its start, so a later use of the same SQL does not begin
    // partway through.
    statement.reset();
    const double readMs = elapsedMs(timer);
    timer.restart();
    // The summed lengths are checked to be nonzero after the snapshot runs.
    qsizetype lowered = 0;
    for (const auto& title : titles)
        lowered += title.toLower().size();
    const double lowerMs = elapsedMs(timer);
    // the keys alone, on this one thread
    timer.restart();
    qsizetype keyCount = 0;
    // The total number of keys gives keys_per_title when divided by the number of titles read.
    for (const auto& title : titles)
        keyCount += titleKeys(title).size();
    const double keysMs = elapsedMs(timer);

    std::vector<double> snapshots;
    std::shared_ptr<const LibraryTitles> movieTitles;
    std::shared_ptr<const LibraryTitles> seriesTitles;
    FilmographyRepository::SnapshotBuild build;
    for (int run = 0; run < 3; ++run) {
        // a new sync time makes both snapshots stale
        auto playlist = *database.playlist(QStringLiteral("p"));
        // Written before the timer restarts, so only the two library builds are timed.
        playlist.lastSync = *playlist.lastSync + 1;
        database.putPlaylist(playlist);
        timer.restart();
        movieTitles = runTask(repository.library(QStringLiteral("p"), Library::MOVIES));
        // Read right after the movie build, because the series build replaces lastBuild().
        const auto movieBuild = repository.lastBuild();
        seriesTitles = runTask(repository.library(QStringLiteral("p"), Library::SERIES));
        snapshots.push_back(elapsedMs(timer));
        // Overwritten on each run, so the load and index figures come from the third run, while
        // snapshot_ms is the best of the three.
        build = {movieBuild.rows + repository.lastBuild().rows, movieBuild.loadMs + repository.lastBuild().loadMs,
                 movieBuild.indexMs + repository.lastBuild().indexMs};
    }
    // The two snapshots together must hold every generated row.
    if (qint64(movieTitles->rows.size() + seriesTitles->rows.size()) != fixture.titleCount || lowered == 0)
        throw BenchFailure(QStringLiteral("the snapshots lost titles"));

    const LibraryTitlesByKind libraries{{ContentKind::MOVIE, movieTitles}, {ContentKind::SERIES, seriesTitles}};
    const VerifiedTmdbIds verified = repository.verifiedTmdbIds(QStringLiteral("p"));
    std::vector<double> matchTimes;
    std::vector<double> relatedTimes;
    std::vector<double> lookupTimes;
    size_t matched = 0;
    size_t relatedMatched = 0;
    // 41 runs, so the median is one measured time and not an average of two.
    for (int run = 0; run < 41; ++run) {
        timer.restart();
        matched = matchCredits(fixture.credits, libraries, verified).size();
        matchTimes.push_back(elapsedMs(timer));
        timer.restart();
        relatedMatched = matchCredits(fixture.related, libraries, verified, true).size();
        relatedTimes.push_back(elapsedMs(timer));
        // baseline: only the index lookups of every credit key, nothing weighed
        timer.restart();
        size_t found = 0;
        for (const auto& credit : fixture.credits) {
            // Looks each credit up in the library of its own kind, as the matcher would.
            const auto& library = credit.kind == ContentKind::MOVIE ? *movieTitles : *seriesTitles;
            for (const auto& key : credit.keys)
                found += library.index.rowsWithKeyHash(hashKey(key)).size();
        }
        lookupTimes.push_back(elapsedMs(timer));
        if (found == 0)
            throw BenchFailure(QStringLiteral("no credit key is in the library"));
    }
    // Best of the three builds. snapshot_vs_sqlite_read divides it by the read time, so 300 ms
    // against 150 ms gives 2.0.
    const double snapshotMs = *std::min_element(snapshots.begin(), snapshots.end());
    extras.add(QStringLiteral("snapshot_ms"), snapshotMs)
        .add(QStringLiteral("snapshot_load_ms"), qint64(build.loadMs))
        .add(QStringLiteral("snapshot_index_ms"), qint64(build.indexMs))
        .add(QStringLiteral("baseline_sqlite_read_ms"), readMs)
        .add(QStringLiteral("baseline_lowercase_ms"), lowerMs)
        .add(QStringLiteral("snapshot_vs_sqlite_read"), snapshotMs / readMs)
        .add(QStringLiteral("keys_one_thread_ms"), keysMs)
        .add(QStringLiteral("keys_per_title"), double(keyCount) / double(titles.size()))
        .add(QStringLiteral("credits"), qint64(fixture.credits.size()))
        .add(QStringLiteral("credits_matched"), qint64(matched))
        .add(QStringLiteral("match_median_ms"), median(matchTimes))
        .add(QStringLiteral("baseline_key_lookups_median_ms"), median(lookupTimes))
        .add(QStringLiteral("related_titles"), qint64(fixture.related.size()))
        .add(QStringLiteral("related_matched"), qint64(relatedMatched))
        .add(QStringLiteral("related_match_median_ms"), median(relatedTimes));
    // No bytes are counted; the items are the rows in the library.
    return {0, fixture.titleCount, meter.stop(), extras};
}

const BenchCommand filmographyCommand("filmography", "[MOVIES SERIES]", runFilmographyBench);

} // namespace
