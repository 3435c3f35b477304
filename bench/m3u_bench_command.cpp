// olva-bench m3u FILE: reads a playlist in 1 MB pieces, decodes UTF-8 piece by piece, parses and
// classifies it, and prints entries by kind, the time taken and the peak resident memory.

#include "bench_commands.h"
#include "bench_memory.h"
#include "data/m3u_parser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Processor time of this process: steadier than wall time when other builds share the machine.
qint64 cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

} // namespace

int runM3uBench(const QStringList& args);
const BenchCommand m3uCommand("m3u", "FILE", runM3uBench);

int runM3uBench(const QStringList& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: olva-bench m3u FILE\n");
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args[0]));
        return 1;
    }
    const long rssBefore = long(BenchMemory::resident() / 1024);
    const qint64 cpuBefore = cpuMs();
    QElapsedTimer timer;
    timer.start();
    M3uParser parser;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    qint64 bytes = 0;
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        if (read <= 0)
            break;
        bytes += read;
        const QString text = decoder.decode(QByteArrayView(piece.constData(), read));
        parser.push(text);
    }
    const M3uList list = parser.finish();
    const qint64 elapsedMs = timer.elapsed();
    const qint64 cpuUsedMs = cpuMs() - cpuBefore;

    qint64 live = 0, movies = 0, episodes = 0;
    for (const auto& entry : list.entries) {
        switch (entry.kind) {
        case M3uKind::live: ++live; break;
        case M3uKind::movie: ++movies; break;
        case M3uKind::episode: ++episodes; break;
        }
    }
    std::printf("{\"bench\":\"m3u\",\"bytes\":%lld,\"entries\":%lld,\"live\":%lld,\"movie\":%lld,\"episode\":%lld,"
                "\"guideUrls\":%lld,\"ms\":%lld,\"cpuMs\":%lld,\"peakRssKb\":%ld,\"startRssKb\":%ld}\n",
                bytes, qint64(list.entries.size()), live, movies, episodes, qint64(list.guideUrls.size()), elapsedMs, cpuUsedMs,
                long(BenchMemory::peakResident() / 1024), rssBefore);
    return 0;
}
