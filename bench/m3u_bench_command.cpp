// olva-bench m3u FILE: reads a playlist in 1 MB pieces, decodes UTF-8 piece by piece, parses and
// classifies it, and prints entries by kind, the time taken and the peak resident memory.

#include "bench_commands.h"
#include "bench_memory.h"
#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "data/m3u/m3u_parser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>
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
    BenchMemory::resetPeak();
    const long rssBefore = long(BenchMemory::resident() / 1024);
    const qint64 cpuBefore = cpuMs();
    QElapsedTimer timer;
    timer.start();
    M3uParser parser;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    QString text(piece.size(), Qt::Uninitialized); // a UTF-8 byte never makes more than one UTF-16 unit
    qint64 bytes = 0;
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        if (read <= 0)
            break;
        bytes += read;
        const QChar* end = decoder.appendToBuffer(text.data(), QByteArrayView(piece.constData(), read));
        parser.push(QStringView(text.constData(), end));
    }
    const M3uList list = parser.finish();
    const qint64 elapsedMs = timer.elapsed();
    const qint64 cpuUsedMs = cpuMs() - cpuBefore;

    const long peakAfterParseKb = long(BenchMemory::peakResident() / 1024);

    qint64 live = 0, movies = 0, episodes = 0;
    for (const auto& entry : list.entries) {
        switch (entry.kind) {
        case M3uKind::live: ++live; break;
        case M3uKind::movie: ++movies; break;
        case M3uKind::episode: ++episodes; break;
        }
    }

    // Not part of the parse figure: the catalog and its stored snapshot, measured on their own.
    timer.restart();
    const M3uCatalog catalog = M3uCatalog::build(list);
    const qint64 catalogMs = timer.restart();
    const QString stored = catalog.snapshot().encode();
    const qint64 encodeMs = timer.restart();
    const M3uSnapshot restored = M3uSnapshot::decode(stored);
    const qint64 decodeMs = timer.restart();

    // Sealed in a fresh database: what an import stores and what the first play after a restart reads.
    QTemporaryDir dataDir;
    auto database = AppDatabase::open(dataDir.filePath(QStringLiteral("olva.db")));
    FileKeyCredentialCipher cipher(dataDir.filePath(QStringLiteral("device.key")));
    SealedM3uStore store(*database, cipher);
    timer.restart();
    QCoro::waitFor(store.save(QStringLiteral("bench"), catalog.snapshot()));
    const qint64 sealedSaveMs = timer.restart();
    const auto reopened = QCoro::waitFor(store.load(QStringLiteral("bench")));
    const qint64 sealedLoadMs = timer.restart();

    printResult(QJsonObject{
        {"bench", "m3u"},
        {"bytes", bytes},
        {"entries", qint64(list.entries.size())},
        {"live", live},
        {"movie", movies},
        {"episode", episodes},
        {"guideUrls", qint64(list.guideUrls.size())},
        {"ms", elapsedMs},
        {"cpuMs", cpuUsedMs},
        {"peakRssKb", qint64(peakAfterParseKb)},
        {"startRssKb", qint64(rssBefore)},
        {"catalogMs", catalogMs},
        {"series", qint64(catalog.entries(Library::SERIES).size())},
        {"snapshotChars", qint64(stored.size())},
        {"snapshotEncodeMs", encodeMs},
        {"snapshotDecodeMs", decodeMs},
        {"snapshotStreams", qint64(restored.streams.size())},
        {"sealedSaveMs", sealedSaveMs},
        {"sealedLoadMs", sealedLoadMs},
        {"sealedLoadStreams", qint64(reopened ? reopened->streams.size() : 0)},
        {"finalPeakRssKb", qint64(BenchMemory::peakResident() / 1024)},
    });
    return 0;
}
