// olva-bench xmltv FILE [--now MS] [--decoded] [--store]: reads a guide file (plain or gzip) the way a
// guide download is read, piece by piece through the gzip sniffer into the parser, and reports speed
// and memory. --decoded hands the parser decoded text pieces instead (its text interface); --store
// then stores the programmes into a new database the way a guide import does.

#include "bench_commands.h"
#include "bench_memory.h"

#include "core/clock.h"
#include "data/storage/database.h"
#include "data/guide/guide_tables.h"
#include "data/guide/gzip.h"
#include "data/guide/xmltv_parser.h"
#include "data/guide/xmltv_programmes.h"

#include <QElapsedTimer>
#include <sys/resource.h>
#include <QFile>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr qint64 pieceBytes = 64 * 1024;

// Processor time of this process: other work on the machine disturbs it less than the wall clock.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Stores the programmes as a guide import does: one transaction, one prepared statement.
void benchStore(const ProgrammeList& programmes, QJsonObject& result)
{
    QTemporaryDir directory;
    auto database = AppDatabase::open(directory.filePath(QStringLiteral("olva.db")));
    PlaylistRow playlist;
    playlist.id = programmes.playlistId();
    playlist.name = QStringLiteral("Bench");
    database->putPlaylist(playlist);
    GuideTables tables(*database);
    GuideStatus status;
    status.playlistId = playlist.id;
    // the second round replaces the rows of the first, as every later import does
    for (const char* round : {"storeFirst", "storeReplace"}) {
        QElapsedTimer timer;
        timer.start();
        tables.replaceProgrammes(playlist.id, programmes, status);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        result.insert(QLatin1String(round) + QLatin1String("Seconds"), seconds);
        result.insert(QLatin1String(round) + QLatin1String("RowsPerSecond"), double(programmes.size()) / seconds);
    }
}

int benchXmlTv(const QStringList& arguments)
{
    QString path;
    qint64 now = nowMs();
    bool store = false;
    bool decoded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--now") && i + 1 < arguments.size())
            now = arguments[++i].toLongLong();
        else if (arguments[i] == QLatin1String("--store"))
            store = true;
        else if (arguments[i] == QLatin1String("--decoded"))
            decoded = true;
        else
            path = arguments[i];
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: olva-bench xmltv FILE [--now MS] [--decoded] [--store]\n");
        return 2;
    }
    BenchMemory::resetPeak();
    const qint64 baseline = BenchMemory::resident();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();

    XmlTvParser parser(QStringLiteral("bench"), now);
    qint64 xmlBytes = 0;
    QStringDecoder decoder(QStringDecoder::Utf8);
    GunzipIfNeeded gunzip([&](QByteArrayView piece) {
        xmlBytes += piece.size();
        if (decoded)
            parser.write(QString(decoder.decode(piece)));
        else
            parser.writeUtf8(piece);
    });
    QByteArray buffer(pieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), pieceBytes);
        if (read <= 0)
            break;
        gunzip.write(QByteArrayView(buffer.constData(), read));
    }
    gunzip.finish();
    const ProgrammeList programmes = parser.finish();

    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    const qint64 peak = BenchMemory::peakResident();
    QJsonObject result{{"bench", decoded ? "xmltv-decoded" : "xmltv"},
                 {"file", path},
                 {"fileBytes", file.size()},
                 {"xmlBytes", xmlBytes},
                 {"seconds", seconds},
                 {"mbPerSecond", double(xmlBytes) / 1e6 / seconds},
                 {"cpuSeconds", cpu},
                 {"mbPerCpuSecond", double(xmlBytes) / 1e6 / cpu},
                 {"programmesKept", qint64(programmes.size())},
                 {"peakRssMB", double(peak) / 1048576},
                 {"peakGrowthMB", double(peak - baseline) / 1048576}};
    if (store)
        benchStore(programmes, result);
    printResult(result);
    return 0;
}

const BenchCommand command("xmltv", "FILE [--now MS] [--decoded] [--store]", benchXmlTv);
}
