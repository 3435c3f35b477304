// olva-bench generate-xtream LIBRARY COUNT FILE [SEED]: writes a provider title list of COUNT
// objects with the fields real providers send (some numbers as strings, some nulls, some
// non-Latin names). The same seed gives the same bytes. The items are the objects, the bytes those
// written.

#include "bench_commands.h"

#include "core/models.h"
#include "support/fake/catalog_generator.h"

#include <QFile>

namespace {

BenchResult generateXtream(const QStringList& arguments)
{
    bool countOk = false, seedOk = true;
    const int count = arguments.value(1).toInt(&countOk);
    const quint64 seed = arguments.size() > 3 ? arguments[3].toULongLong(&seedOk) : 2024;
    if (arguments.size() < 3 || arguments.size() > 4 || !QStringList{"LIVE", "MOVIES", "SERIES"}.contains(arguments[0])
        || !countOk || count < 0 || !seedOk)
        throw BenchUsageError();
    const Library library = libraryFrom(arguments[0]);
    const BenchMeter meter;
    CatalogSize size;
    size.channels = size.movies = size.series = count;
    size.categories = 40;
    const CatalogGenerator generator(size, seed);
    const QByteArray list = generator.streams(library);
    QFile file(arguments[2]);
    if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size() || !file.flush())
        throw BenchFailure(QStringLiteral("cannot write %1").arg(arguments[2]));
    return {list.size(), count, meter.stop(), {{"library", arguments[0]}}};
}

const BenchCommand command("generate-xtream", "LIVE|MOVIES|SERIES COUNT FILE [SEED]", generateXtream);

} // namespace
