// olva-bench download SIZE_MB: downloads a generated stream of SIZE_MB MiB from a local HTTP server
// on 127.0.0.1 (the fake provider, on a thread of its own, sending the body without holding it)
// through the real download queue: one queued movie of an Xtream playlist, from start() until the
// download is COMPLETED. The baseline is `curl -o` fetching the same URL from the same server in
// the same run. While the queue transfers, the event loop ticks every millisecond and its longest
// stall is recorded. Items are bytes downloaded.

#include "bench_commands.h"
#include "stall_meter.h"
#include "bench_memory.h"
#include "provider_thread.h"

#include "data/crypto/credential_cipher.h"
#include "data/downloads/download_repository.h"
#include "data/storage/database.h"
#include "support/event_loop.h"
#include "support/test_services.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

namespace {

const QString username = QStringLiteral("viewer");
const QString password = QStringLiteral("secret");
const QString streamPath = QStringLiteral("/movie/viewer/secret/100001.mp4");

// One MiB of varied bytes, repeated: the server never holds more than this.
QByteArray block()
{
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (auto& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state & 0xFF);
    }
    return bytes;
}

double bytesPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return std::round(double(bytes) * 1e9 / double(std::max<qint64>(nanoseconds, 1)));
}

double rounded(double value)
{
    return std::round(value * 100) / 100;
}

BenchResult runDownloadBench(const QStringList& args)
{
    bool ok = false;
    const qint64 sizeMb = args.size() == 1 ? args[0].toLongLong(&ok) : 0;
    if (!ok || sizeMb <= 0)
        throw BenchUsageError();
    const qint64 size = sizeMb << 20;
    const QByteArray oneMib = block();
    ProviderThread thread([&] {
        auto provider = std::make_unique<FakeProvider>();
        ServerReply reply;
        reply.header("Content-Type", "video/mp4");
        reply.body = oneMib;
        reply.repeat = sizeMb;
        provider->script(streamPath, reply);
        return provider;
    });
    const QString baseUrl = thread.provider().baseUrl();
    const QString url = baseUrl.chopped(1) + streamPath;

    // the baseline: curl into a file next to where the queue writes
    QTemporaryDir scratch;
    const QString curlFile = scratch.filePath(QStringLiteral("curl.mp4"));
    QProcess curl;
    QElapsedTimer curlClock;
    curlClock.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), curlFile, url});
    if (!curl.waitForFinished(3'600'000) || curl.exitCode() != 0)
        throw BenchFailure(QStringLiteral("curl could not fetch the file"));
    const qint64 curlNs = curlClock.nsecsElapsed();
    if (QFileInfo(curlFile).size() != size)
        throw BenchFailure(QStringLiteral("curl fetched a file of the wrong size"));
    QFile::remove(curlFile);

    TestServices services({}, std::nullopt);
    PlaylistRow playlist;
    playlist.id = QStringLiteral("11111111-1111-4111-8111-111111111111");
    playlist.name = QStringLiteral("Bench");
    playlist.baseUrl = baseUrl;
    playlist.credentials = runTask(services->cipher.encrypt(Credentials{username, password}));
    services->database.putPlaylist(playlist);
    CatalogItem movie;
    movie.kind = ContentKind::MOVIE;
    movie.playlistId = playlist.id;
    movie.remoteId = QStringLiteral("100001");
    movie.id = catalogId(playlist.id, movie.kind, movie.remoteId);
    movie.title = QStringLiteral("Bench");
    movie.extension = QStringLiteral("mp4");
    DownloadRepository& downloads = services->downloads;
    runTask(downloads.enqueue({movie}));
    processEventsUntil([] { return false; }, 20);

    const qint64 residentBefore = BenchMemory::resident();
    const double loopCpuBefore = threadCpuSeconds();
    const BenchMeter meter;
    QElapsedTimer clock;
    clock.start();
    StallMeter stalls;
    stalls.start();
    downloads.start();
    const bool done = processEventsUntil(
        [&] {
            const auto download = downloads.get(movie.id);
            return download && download->state != DownloadState::QUEUED && download->state != DownloadState::DOWNLOADING;
        },
        3'600'000);
    const qint64 olvaNs = clock.nsecsElapsed();
    const BenchFigures figures = meter.stop();
    const double loopCpu = threadCpuSeconds() - loopCpuBefore;
    stalls.stop();
    const double stallMs = stalls.longestMs();
    const auto download = downloads.get(movie.id);
    if (!done || !download || download->state != DownloadState::COMPLETED)
        throw BenchFailure(download && download->error ? *download->error : QStringLiteral("the download did not finish"));
    if (QFileInfo(*download->filePath).size() != size)
        throw BenchFailure(QStringLiteral("the download has the wrong size"));
    QFile::remove(*download->filePath);

    const double olvaRate = bytesPerSecond(size, olvaNs);
    const double curlRate = bytesPerSecond(size, curlNs);
    BenchExtras extras{
        {QStringLiteral("bytes_per_second"), olvaRate},
        {QStringLiteral("baseline_curl_bytes_per_second"), curlRate},
        {QStringLiteral("ratio_to_curl"), rounded(olvaRate / std::max(curlRate, 1.0))},
        {QStringLiteral("loop_cpu_seconds"), rounded(loopCpu)},
        {QStringLiteral("longest_loop_stall_ms"), rounded(stallMs)},
        {QStringLiteral("rss_growth_mb"), megabytes(BenchMemory::highestPeak() - residentBefore)},
    };
    return {size, size, figures, extras};
}

} // namespace

const BenchCommand downloadCommand("download", "SIZE_MB", runDownloadBench);
