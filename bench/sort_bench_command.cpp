// olva-bench sort [COUNT]: sorts COUNT generated titles (default 100 000) in every title order and
// derives year, rating and date added from provider-style texts for each; the line's figures cover
// both, with each step's time of its own.

#include "bench_commands.h"
#include "data/storage/rows.h"
#include "data/browsing/sorting.h"

#include <QElapsedTimer>
#include <random>

namespace {

// Fills each row's id and title and, in provider, five texts per row: year, an empty text, the
// title, rating and date added. The fixed seed 7 gives the same rows on every run.
std::vector<ItemRow> generate(int count, std::vector<std::array<QString, 5>>& provider)
{
    // Latin, accented, Cyrillic, Arabic and Greek words, so title sorts compare across scripts.
    static const QString words[] = {"Alpha", "beta", "\u00c9clair", "\u0416\u0443\u043a", "\u0641\u064a\u0644\u0645",
                                    "Gamma", "delta", "Night", "Day", "\u03a9mega"};
    std::mt19937 random(7);
    std::vector<ItemRow> rows(static_cast<std::size_t>(count));
    provider.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        auto& row = rows[std::size_t(i)];
        row.id = QString::number(i);
        row.title = words[random() % 10] + ' ' + words[random() % 10] + ' ' + QString::number(random() % 1000);
        // Years 1950 to 2024.
        const int year = 1950 + int(random() % 75);
        // About two rows in three carry the year as its own text; the rest carry it only in the
        // title, e.g. "Day beta 7 (1987)".
        const bool dated = random() % 3 != 0;
        provider[std::size_t(i)] = {dated ? QString::number(year) : QString(), QString(),
                                    row.title + (dated ? QString() : QStringLiteral(" (%1)").arg(year)),
                                    QString::number(double(random() % 100) / 10), QString::number(1600000000 + i)};
    }
    return rows;
}

BenchResult runSortBench(const QStringList& args)
{
    // A COUNT that isn't a number reads as 0 and is refused below.
    const int count = args.isEmpty() ? 100000 : args[0].toInt();
    if (count <= 0 || args.size() > 1)
        throw BenchUsageError();
    std::vector<std::array<QString, 5>> provider;
    std::vector<ItemRow> rows = generate(count, provider);

    BenchExtras extras;
    const BenchMeter meter;
    QElapsedTimer timer;
    timer.start();
    // Derives year, rating and date added for every row as one timed step before any sort.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& fields = provider[i];
        rows[i].year = SortRules::year(fields[0], fields[1], fields[2]);
        rows[i].rating = SortRules::rating(fields[3], QString());
        rows[i].added = SortRules::added(fields[4]);
    }
    // restart returns the elapsed milliseconds and restarts the timer, so each figure covers only
    // its own step.
    extras.add(QStringLiteral("derive_ms"), timer.restart());
    for (const auto order : allTitleSorts) {
        const auto sorted = SortRules::titles(rows, order);
        extras.add(sortCode(order) + QStringLiteral("_ms"), timer.restart());
        if (sorted.size() != rows.size())
            throw BenchFailure(QStringLiteral("sorting by %1 lost titles").arg(sortCode(order)));
    }
    // No input file, so zero bytes.
    return {0, count, meter.stop(), extras};
}

const BenchCommand sortCommand("sort", "[COUNT]", runSortBench);

} // namespace
