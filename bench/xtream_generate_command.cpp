// olva-bench generate-xtream LIBRARY COUNT FILE [SEED]: writes a provider title list of COUNT
// objects with the fields real providers send (some numbers as strings, some nulls, some
// non-Latin names). The same seed gives the same bytes.

#include "bench_commands.h"

#include "core/models.h"
#include "support/fake/catalog_generator.h"

#include <QFile>
#include <cstdio>

namespace {

int generateXtream(const QStringList& arguments)
{
    if (arguments.size() < 3 || !QStringList{"LIVE", "MOVIES", "SERIES"}.contains(arguments[0])) {
        std::fprintf(stderr, "usage: olva-bench generate-xtream LIVE|MOVIES|SERIES COUNT FILE [SEED]\n");
        return 2;
    }
    const Library library = libraryFrom(arguments[0]);
    const int count = arguments[1].toInt();
    CatalogSize size;
    size.channels = size.movies = size.series = count;
    size.categories = 40;
    const CatalogGenerator generator(size, arguments.size() > 3 ? arguments[3].toULongLong() : 2024);
    QFile file(arguments[2]);
    if (!file.open(QIODevice::WriteOnly) || file.write(generator.streams(library)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}

const BenchCommand command("generate-xtream", "LIVE|MOVIES|SERIES COUNT FILE [SEED]", generateXtream);

} // namespace
