// olva-bench m3u-catalog FILE [RUNS]: the processor time of the three steps an M3U import spends
// before storing anything: parsing the playlist, building its catalog (and dropping the parsed list)
// and building each library's rows. Each step is timed RUNS times (default 5) on this thread's
// clock; the line gives the median and the fastest run, the minor page faults of the median run,
// the first run's time and faults (what an import sees) and a digest of every result, which must not
// change when the steps are made faster. The total counts all of them; the line's figures cover every
// run.

#include "bench_commands.h"
#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_parser.h"
#include "data/providers/xtream_client.h"
#include "data/storage/rows.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <utility>
#include <sys/resource.h>

namespace {

// Reads minor page faults for the calling thread alone (RUSAGE_THREAD), so faults taken by other
// threads never enter a step's figure.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Per-step samples with one entry per run in each vector; timed pushes both together, so index i
// of ms and of faults always describes the same run.
struct Timed {
    std::vector<double> ms;
    std::vector<long> faults;
};

// Runs the step once and records its thread CPU time in milliseconds and its minor faults,
// returning the step's own result so the caller keeps using it; the fault readings sit outside the
// CPU readings, so getrusage's own cost stays out of the time.
template<typename F>
auto timed(Timed& into, F&& step)
{
    const long faultsBefore = minorFaults();
    const double before = threadCpuSeconds();
    auto result = step();
    into.ms.push_back((threadCpuSeconds() - before) * 1000);
    into.faults.push_back(minorFaults() - faultsBefore);
    return result;
}

QJsonObject summary(const Timed& step)
{
    // Sorts run indices by time rather than the times themselves, so the median run's fault count
    // is found by the same index. Example: ms {9, 7, 8} gives order {1, 2, 0}, median index 2 (8
    // ms), fastest index 1 (7 ms); with an even count size/2 takes the upper middle. ms is never
    // empty here because runs is at least 1.
    std::vector<size_t> order(step.ms.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return step.ms[a] < step.ms[b]; });
    const size_t median = order[order.size() / 2];
    // One decimal: 12.345 becomes 123.45, rounds to 123, then 12.3.
    const auto round = [](double ms) { return std::round(ms * 10) / 10; };
    // The first run is the one an import sees: later runs reuse memory the earlier ones freed.
    return QJsonObject{{"median_ms", round(step.ms[median])},
                       {"min_ms", round(step.ms[order.front()])},
                       {"faults", qint64(step.faults[median])},
                       {"first_ms", round(step.ms.front())},
                       {"first_faults", qint64(step.faults.front())}};
}

// SHA-256 over every value fed in order, shown as its first 16 hex digits; the same values in
// another order give another digest.
class Digest {
public:
    void add(const QString& text)
    {
        // Hashes the UTF-16 units in host byte order, then the length, with -2 for a null string
        // so null and empty differ; the trailing length also keeps "ab"+"c" apart from "a"+"bc".
        hash_.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        add(qint64(text.isNull() ? -2 : text.size()));
    }
    // A presence flag first, then the text only when present, so an absent value and a present
    // empty string hash differently.
    void add(const std::optional<QString>& text)
    {
        add(qint64(text.has_value()));
        if (text)
            add(*text);
    }
    // The integer's eight bytes in host byte order, so digests compare only between machines of
    // the same byte order.
    void add(qint64 value) { hash_.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value)); }
    // Absent hashes as 0 then 0, present 7 as 1 then 7; a present 0 still differs from absent
    // through the flag.
    void add(const std::optional<qint64>& value)
    {
        add(qint64(value.has_value()));
        add(value.value_or(0));
    }
    QString result() const { return QString::fromLatin1(hash_.result().toHex().left(16)); }

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

void addList(Digest& digest, const M3uList& list)
{
    for (const M3uEntry& entry : list.entries) {
        for (const QString& text : {entry.name, entry.url, entry.group})
            digest.add(text);
        digest.add(entry.logo);
        digest.add(entry.tvgId);
        digest.add(entry.series);
        digest.add(qint64(entry.kind));
        // Season 2, episode 5 packs to 200005; distinct pairs stay distinct while episode is below
        // 100000.
        digest.add(qint64(entry.season) * 100000 + entry.episode);
    }
    for (const QString& url : list.guideUrls)
        digest.add(url);
}

void addCatalog(Digest& digest, const M3uCatalog& catalog)
{
    for (const Library library : {Library::LIVE, Library::MOVIES, Library::SERIES}) {
        for (const QString& group : catalog.groups(library))
            digest.add(group);
        for (const M3uCatalogEntry& entry : catalog.entries(library)) {
            for (const QString& text : {entry.id, entry.name, entry.group, entry.extension})
                digest.add(text);
            digest.add(entry.logo);
            digest.add(entry.tvgId);
            digest.add(qint64(entry.kind));
        }
    }
    // Stream and episode ids are walked in sorted order so the digest does not depend on the
    // containers' iteration order.
    const M3uSnapshot& snapshot = catalog.snapshot();
    QStringList ids = snapshot.streams.keys();
    ids.sort();
    for (const QString& id : ids) {
        digest.add(id);
        digest.add(snapshot.streams.value(id));
    }
    ids = snapshot.episodes.keys();
    ids.sort();
    for (const QString& id : ids) {
        digest.add(id);
        for (const M3uEpisode& episode : snapshot.episodes.value(id)) {
            for (const QString& text : {episode.id, episode.title, episode.extension})
                digest.add(text);
            digest.add(qint64(episode.season) * 100000 + episode.episode);
            digest.add(episode.logo);
        }
    }
    for (const QString& url : snapshot.guideUrls)
        digest.add(url);
}

void addRows(Digest& digest, const LibrarySnapshot& rows)
{
    for (const CategoryRow& category : rows.categories) {
        for (const QString& text : {category.id, category.playlistId, category.name})
            digest.add(text);
        // Library 2 with sort order 7 packs to 2000000007.
        digest.add(qint64(category.library) * 1000000000 + category.sortOrder);
    }
    for (const ItemRow& row : rows.items) {
        for (const QString& text : {row.id, row.playlistId, row.categoryId, row.remoteId, row.title, row.subtitle,
                                    row.description, row.extension})
            digest.add(text);
        digest.add(row.artworkUrl);
        digest.add(row.parentId);
        digest.add(row.epgChannelId);
        digest.add(row.genre);
        digest.add(row.cast);
        digest.add(row.director);
        digest.add(row.detailSync);
        digest.add(row.added);
        digest.add(row.year);
        digest.add(row.tmdbId);
        // Only whether a rating exists enters the digest, not its value.
        digest.add(qint64(row.rating.has_value()));
        digest.add(qint64(row.library) * 1000 + qint64(row.kind));
        digest.add(row.sortOrder);
    }
}

BenchResult runM3uCatalogBench(const QStringList& args)
{
    // RUNS defaults to 5 and is read only when two arguments are given; a non-numeric RUNS
    // converts to 0 and fails the runs < 1 check.
    const int runs = args.size() == 2 ? args[1].toInt() : 5;
    if (args.isEmpty() || args.size() > 2 || runs < 1)
        throw BenchUsageError();
    // The file is read and decoded whole before the meter starts, so that work stays out of every
    // figure.
    const QString text = readTextFile(args[0]);
    const BenchMeter meter;
    // A fixed id, so the rows and their digest come out the same on every run.
    const QString playlistId = QStringLiteral("3f1c2a9e-bench");
    Timed parse, build, dropList, live, movies, series;
    QString parseDigest, catalogDigest, rowsDigest;
    qint64 entries = 0;
    for (int run = 0; run < runs; ++run) {
        M3uList list = timed(parse, [&] { return parseM3u(text); });
        const M3uCatalog catalog = timed(build, [&] { return M3uCatalog::build(list); });
        // Digests and the entry count come from the first run alone; later runs are timed but not
        // hashed.
        const bool firstRun = run == 0;
        if (firstRun) {
            Digest d1;
            addList(d1, list);
            parseDigest = d1.result();
            entries = qint64(list.entries.size());
        }
        // Dropping the list once the catalog is built, as the import does.
        timed(dropList, [&] { return std::exchange(list, M3uList()).entries.size(); });
        // Rows are built after the list is dropped, so they run against the memory state an import
        // leaves.
        const LibrarySnapshot liveRows = timed(live, [&] { return catalog.library(playlistId, Library::LIVE); });
        const LibrarySnapshot movieRows = timed(movies, [&] { return catalog.library(playlistId, Library::MOVIES); });
        const LibrarySnapshot seriesRows = timed(series, [&] { return catalog.library(playlistId, Library::SERIES); });
        if (firstRun) {
            Digest d2, d3;
            addCatalog(d2, catalog);
            for (const LibrarySnapshot* rows : {&liveRows, &movieRows, &seriesRows})
                addRows(d3, *rows);
            catalogDigest = d2.result();
            rowsDigest = d3.result();
        }
    }
    // A run's total is the sum of its six steps; the reported median of these totals need not
    // equal the sum of the per-step medians.
    const auto total = [&](size_t run) {
        return parse.ms[run] + build.ms[run] + dropList.ms[run] + live.ms[run] + movies.ms[run] + series.ms[run];
    };
    std::vector<double> totals;
    for (size_t run = 0; run < size_t(runs); ++run)
        totals.push_back(total(run));
    std::sort(totals.begin(), totals.end());
    // Bytes are the file's size on disk and items the first run's entry count.
    return {fileSize(args[0]),
            entries,
            meter.stop(),
            {{"runs", runs},
             {"parse", summary(parse)},
             {"build", summary(build)},
             {"drop_list", summary(dropList)},
             {"rows_live", summary(live)},
             {"rows_movies", summary(movies)},
             {"rows_series", summary(series)},
             {"total_median_ms", std::round(totals[totals.size() / 2] * 10) / 10},
             {"digest", QJsonObject{{"parse", parseDigest}, {"catalog", catalogDigest}, {"rows", rowsDigest}}}}};
}

} // namespace

const BenchCommand m3uCatalogCommand("m3u-catalog", "FILE [RUNS]", runM3uCatalogBench);
