// olva-bench xtream-json FILE LIBRARY: turns a saved get_live_streams / get_vod_streams /
// get_series body into catalog rows, as an import does after the download.

#include "bench_commands.h"
#include "bench_memory.h"

#include "core/models.h"
#include "data/providers/xtream_mapping.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Processor time of this process: other work on the machine disturbs it less than the wall clock.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int benchXtreamJson(const QStringList& arguments)
{
    if (arguments.size() != 2 || !QStringList{"LIVE", "MOVIES", "SERIES"}.contains(arguments[1])) {
        std::fprintf(stderr, "usage: olva-bench xtream-json FILE LIVE|MOVIES|SERIES\n");
        return 2;
    }
    QFile file(arguments[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(arguments[0]));
        return 1;
    }
    const Library library = libraryFrom(arguments[1]);
    // read the way the transport collects a body: one buffer with room to spare
    QByteArray body;
    body.reserve(file.size() + 64);
    body.append(file.readAll());
    BenchMemory::resetPeak();

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    const auto rows = XtreamMapping::titles(body, QStringLiteral("bench"), library, {});
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    printResult({{"job", "xtream-json"},
                 {"input_bytes", body.size()},
                 {"items", qint64(rows.size())},
                 {"seconds", seconds},
                 {"cpu_seconds", cpu},
                 {"peak_rss_mb", double(BenchMemory::peakResident()) / 1048576}});
    return 0;
}

const BenchCommand command("xtream-json", "FILE LIVE|MOVIES|SERIES", benchXtreamJson);

} // namespace
