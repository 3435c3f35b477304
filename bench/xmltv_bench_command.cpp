// olva-bench xmltv FILE [--now MS] [--decoded] [--store]: reads a guide file (plain or gzip) the way a
// guide download is read, piece by piece through the gzip sniffer into the parser, and reports speed
// and memory; the programmes kept are the items. --decoded hands the parser decoded text pieces
// instead (its text interface); --store then stores the programmes into a new database the way a
// guide import does, timed on its own.

#include "bench_commands.h"
#include "bench_memory.h"

#include "core/clock.h"
#include "data/storage/database.h"
#include "data/guide/guide_tables.h"
#include "data/guide/gzip.h"
#include "data/guide/xmltv_parser.h"
#include "data/guide/xmltv_programmes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cmath>

namespace {
constexpr qint64 pieceBytes = 64 * 1024;

// Stores the programmes as a guide import does: one transaction, one prepared statement.
void benchStore(const ProgrammeList& programmes, BenchExtras& extras)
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
    for (const char* round : {"store_first", "store_replace"}) {
        QElapsedTimer timer;
        timer.start();
        tables.replaceProgrammes(playlist.id, programmes, status);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        extras.add(QLatin1String(round) + QLatin1String("_seconds"), roundedSeconds(seconds))
            .add(QLatin1String(round) + QLatin1String("_rows_per_second"), qint64(double(programmes.size()) / seconds));
    }
}

BenchResult benchXmlTv(const QStringList& arguments)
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
        else if (path.isEmpty() && !arguments[i].startsWith(QLatin1String("--")))
            path = arguments[i];
        else
            throw BenchUsageError();
    }
    if (path.isEmpty())
        throw BenchUsageError();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BenchFailure(QStringLiteral("cannot open %1").arg(path));
    const qint64 baseline = BenchMemory::resident();
    const BenchMeter meter;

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

    const BenchFigures figures = meter.stop();
    const double seconds = std::max(figures.seconds(), 1e-9);
    const double cpu = std::max(figures.cpuSeconds(), 1e-9);
    BenchResult result{file.size(),
                       qint64(programmes.size()),
                       figures,
                       {{"file", path},
                        {"reader", decoded ? "decoded text" : "utf-8 bytes"},
                        {"xml_bytes", xmlBytes},
                        {"mb_per_second", std::round(double(xmlBytes) / 1e6 / seconds * 10) / 10},
                        {"mb_per_cpu_second", std::round(double(xmlBytes) / 1e6 / cpu * 10) / 10},
                        {"peak_growth_mb", megabytes(BenchMemory::peakResident() - baseline)}}};
    if (store)
        benchStore(programmes, result.extras);
    return result;
}

const BenchCommand command("xmltv", "FILE [--now MS] [--decoded] [--store]", benchXmlTv);
}
