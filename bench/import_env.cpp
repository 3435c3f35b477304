/*
 * Wires the app's services for the import benchmarks. The constructor sends every request through
 * countedCall, which adds the streamed pieces and the final body to a shared byte counter. When
 * pacing as the app, it also installs a CountingClock that totals every delay the stack asks for.
 * The accessors hand out the services' parts, and bytesReceived and gateWaitSeconds read the two
 * totals.
 */
#include "import_env.h"

#include "core/system_clock.h"
#include "data/playlists/playlist_repository.h"
#include "data/m3u/m3u_client.h"
#include "data/providers/xtream_client.h"
#include "data/storage/database.h"
#include "state/services.h"
#include "state/services_options.h"

#include <algorithm>

// The system's clock, adding up the waits it is asked for.
class CountingClock : public SystemClock {
public:
    QCoro::Task<void> delay(qint64 ms) override
    {
        // A negative request counts as zero waited, but it is still passed on to SystemClock as
        // given.
        waitedMs += std::max<qint64>(ms, 0);
        auto waiting = SystemClock::delay(ms);
        co_await std::move(waiting);
    }
    qint64 waitedMs = 0;
};

namespace {

// What a piece of decoded text took as UTF-8; a surrogate pair counts 2 + 2.
qint64 utf8Length(QStringView text)
{
    qint64 bytes = 0;
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        // Below 0x80 takes 1 byte, below 0x800 or a surrogate half takes 2, and anything else
        // takes 3; for example "é" counts 2 and "€" counts 3.
        bytes += code < 0x80 ? 1 : code < 0x800 || unit.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

QCoro::Task<HttpResponse> countedCall(IoTransport* io, std::shared_ptr<qint64> received, HttpRequest request)
{
    // The hooks are wrapped so streamed pieces are counted as they arrive, before the caller's own
    // hook sees them.
    if (request.onChunk)
        request.onChunk = [inner = std::move(request.onChunk), received](const QString& piece) {
            *received += utf8Length(piece);
            inner(piece);
        };
    if (request.onBytes)
        request.onBytes = [inner = std::move(request.onBytes), received](QByteArrayView piece) {
            *received += piece.size();
            inner(piece);
        };
    auto calling = io->call(std::move(request));
    HttpResponse response = co_await std::move(calling);
    *received += response.body.size();
    co_return response;
}

} // namespace

ImportBenchEnv::ImportBenchEnv(Pacing pacing)
{
    ServicesOptions options;
    // Captures a pointer to io_ and a copy of the shared counter, so the counter stays alive while
    // any call is still in flight.
    options.transport = [io = &io_, received = received_](HttpRequest request) {
        return countedCall(io, received, std::move(request));
    };
    if (pacing == Pacing::asTheApp) {
        clock_ = std::make_unique<CountingClock>();
        options.clock = clock_.get();
    }
    // Without a clock of its own the stack takes the test clock, whose waits cost nothing.
    services_ = std::make_unique<TestServices>(std::move(options), std::nullopt);
}

ImportBenchEnv::~ImportBenchEnv() = default;

AppDatabase& ImportBenchEnv::database() const
{
    return (*services_)->database;
}

PlaylistRepository& ImportBenchEnv::playlists() const
{
    return (*services_)->playlists;
}

XtreamClient& ImportBenchEnv::xtream() const
{
    return (*services_)->xtream;
}

XtreamClient& ImportBenchEnv::m3u() const
{
    return (*services_)->m3u;
}

double ImportBenchEnv::gateWaitSeconds() const
{
    // Zero when no CountingClock was installed, that is, when the waits are taken out.
    return clock_ ? double(clock_->waitedMs) / 1000 : 0.0;
}

GuideRepository& ImportBenchEnv::guide() const
{
    return (*services_)->guide;
}
