// olva-bench m3u FILE: reads a playlist in 1 MB pieces, decodes UTF-8 piece by piece, parses and
// classifies it (the measured work), then builds its catalog and stores its sealed snapshot, each
// step timed on its own.

#include "bench_commands.h"
#include "bench_memory.h"
#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "data/m3u/m3u_parser.h"
#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace {

BenchResult runM3uBench(const QStringList& args)
{
    if (args.size() != 1)
        throw BenchUsageError();
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly))
        throw BenchFailure(QStringLiteral("cannot open %1").arg(args[0]));
    const qint64 startRss = BenchMemory::resident();
    const BenchMeter meter;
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
    const BenchFigures parsed = meter.stop();

    qint64 live = 0, movies = 0, episodes = 0;
    for (const auto& entry : list.entries) {
        switch (entry.kind) {
        case M3uKind::live: ++live; break;
        case M3uKind::movie: ++movies; break;
        case M3uKind::episode: ++episodes; break;
        }
    }

    // Not part of the parse figure: the catalog and its stored snapshot, measured on their own.
    QElapsedTimer timer;
    timer.start();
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
    auto saving = store.save(QStringLiteral("bench"), catalog.snapshot());
    runTask(std::move(saving));
    const qint64 sealedSaveMs = timer.restart();
    auto loading = store.load(QStringLiteral("bench"));
    const auto reopened = runTask(std::move(loading));
    const qint64 sealedLoadMs = timer.restart();

    return {bytes,
            qint64(list.entries.size()),
            parsed,
            {{"live", live},
             {"movie", movies},
             {"episode", episodes},
             {"guide_urls", qint64(list.guideUrls.size())},
             {"start_rss_mb", megabytes(startRss)},
             {"catalog_ms", catalogMs},
             {"series", qint64(catalog.entries(Library::SERIES).size())},
             {"snapshot_chars", qint64(stored.size())},
             {"snapshot_encode_ms", encodeMs},
             {"snapshot_decode_ms", decodeMs},
             {"snapshot_streams", qint64(restored.streams.size())},
             {"sealed_save_ms", sealedSaveMs},
             {"sealed_load_ms", sealedLoadMs},
             {"sealed_load_streams", qint64(reopened ? reopened->streams.size() : 0)},
             {"final_peak_rss_mb", megabytes(BenchMemory::peakResident())}}};
}

} // namespace

const BenchCommand m3uCommand("m3u", "FILE", runM3uBench);
