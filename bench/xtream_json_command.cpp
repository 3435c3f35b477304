// olva-bench xtream-json FILE LIBRARY: turns a saved get_live_streams / get_vod_streams /
// get_series body into catalog rows, as an import does after the download.

#include "bench_commands.h"

#include "core/models.h"
#include "data/providers/xtream_mapping.h"

#include <QFile>

namespace {

BenchResult benchXtreamJson(const QStringList& arguments)
{
    if (arguments.size() != 2 || !QStringList{"LIVE", "MOVIES", "SERIES"}.contains(arguments[1]))
        throw BenchUsageError();
    QFile file(arguments[0]);
    if (!file.open(QIODevice::ReadOnly))
        throw BenchFailure(QStringLiteral("cannot open %1").arg(arguments[0]));
    const Library library = libraryFrom(arguments[1]);
    // read the way the transport collects a body: one buffer with room to spare
    QByteArray body;
    body.reserve(file.size() + 64);
    body.append(file.readAll());

    const BenchMeter meter;
    const auto rows = XtreamMapping::titles(body, QStringLiteral("bench"), library, {});
    return {body.size(), qint64(rows.size()), meter.stop(), {{"library", arguments[1]}}};
}

const BenchCommand command("xtream-json", "FILE LIVE|MOVIES|SERIES", benchXtreamJson);

} // namespace
