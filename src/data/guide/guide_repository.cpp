#include "data/guide/guide_repository.h"

#include "core/clock.h"
#include "data/crypto/credential_cipher.h"
#include "data/storage/catalog_writer.h"
#include "data/storage/database.h"
#include "data/guide/guide_rules.h"
#include "data/m3u/m3u_client.h"
#include "core/mutex.h"
#include "data/storage/rows.h"
#include "data/guide/xmltv_client.h"
#include "data/guide/xmltv_programmes.h"
#include "data/providers/xtream_client.h"
#include "text/message_table.h"

#include <exception>

namespace {
// An M3U playlist may announce several guides; only the first two are downloaded.
constexpr qsizetype maxM3uGuides = 2;

// Ends guide work for a playlist deleted while it waited on the provider; nothing is recorded.
struct PlaylistDeleted {};
}

GuideRepository::GuideRepository(AppDatabase& database, FileKeyCredentialCipher& cipher, XmlTvClient& xmltv,
                                 XtreamClient& xtream, M3uClient& m3u)
    : database_(database), cipher_(cipher), xmltv_(xmltv), xtream_(xtream), m3u_(m3u), tables_(database),
      lock_(std::make_unique<Mutex>())
{
}

GuideRepository::~GuideRepository() = default;

QCoro::Task<void> GuideRepository::sync(QString playlistId, bool force)
{
    // named rather than a temporary inside co_await (g++ 12 destroys such temporaries twice)
    auto body = [this, playlistId, force]() { return syncLocked(playlistId, force); };
    co_await lock_->withLock(std::move(body));
}

QCoro::Task<void> GuideRepository::refreshStale()
{
    auto reset = [this]() -> QCoro::Task<void> {
        if (!interruptedReset_) {
            try {
                tables_.resetInterruptedSyncs();
                interruptedReset_ = true;
            } catch (...) {
                // tried again at the next stale refresh
            }
        }
        co_return;
    };
    co_await lock_->withLock(std::move(reset));
    std::vector<PlaylistRow> playlists;
    try {
        playlists = database_.allPlaylists();
    } catch (...) {
        co_return;
    }
    for (const PlaylistRow& playlist : playlists)
        co_await sync(playlist.id, false);
}

QCoro::Task<ProgrammesByChannel> GuideRepository::programmes(QString playlistId)
{
    co_return tables_.programmes(playlistId, nowMs());
}

QCoro::Task<std::optional<GuideStatus>> GuideRepository::status(QString playlistId)
{
    co_return database_.guideStatus(playlistId);
}

QCoro::Task<void> GuideRepository::syncLocked(QString playlistId, bool force)
{
    std::optional<PlaylistRow> playlist;
    std::optional<GuideStatus> stored;
    qint64 now = 0;
    try {
        playlist = database_.playlist(playlistId);
        if (!playlist)
            co_return;
        stored = database_.guideStatus(playlistId);
        // without live channels there is nothing a guide could describe
        if (tables_.liveChannelCount(playlistId) == 0)
            co_return;
        now = nowMs();
        if (!GuideRules::isDue(stored, now, force))
            co_return;
    } catch (...) {
        co_return;
    }
    GuideStatus fresh;
    fresh.playlistId = playlistId;
    const GuideStatus before = stored.value_or(fresh);
    try {
        GuideStatus syncing = before;
        syncing.syncing = true;
        database_.putGuideStatus(syncing);
        database_.changes().notify({Store::guideStatus});
        co_await importGuide(*playlist, now);
    } catch (...) {
        recordFailure(playlistId, before, now);
    }
}

QCoro::Task<void> GuideRepository::importGuide(PlaylistRow playlist, qint64 now)
{
    const Credentials credentials = co_await cipher_.decrypt(playlist.credentials);
    std::optional<ProgrammeList> programmes;
    if (playlist.type == PlaylistType::xtream) {
        if (!database_.getMeta(guideMappingKey(playlist.id)))
            co_await fillGuideIds(playlist, credentials);
        programmes = co_await xmltv_.download(playlist.id, playlist.baseUrl, credentials, now);
    } else {
        programmes = co_await m3uGuide(playlist.id, credentials, now);
    }
    const GuideStatus synced{playlist.id, now, now, false, std::nullopt};
    // Stored off the loop; the loop's reads see the previous guide until the commit.
    auto kept = std::make_shared<const ProgrammeList>(std::move(*programmes));
    auto storing = database_.writer().transaction([kept, id = playlist.id, synced](SqliteConnection& connection) {
        return GuideTables::writeProgrammes(connection, id, *kept, synced);
    });
    const bool stored = co_await std::move(storing);
    if (stored)
        database_.changes().notify({Store::programmes, Store::guideStatus});
}

QCoro::Task<void> GuideRepository::fillGuideIds(PlaylistRow playlist, Credentials credentials)
{
    const LibrarySnapshot live = co_await xtream_.library(playlist.id, playlist.baseUrl, credentials, Library::LIVE);
    if (!tables_.applyGuideIds(playlist.id, live.items))
        throw PlaylistDeleted{};
    database_.changes().notify({Store::items, Store::meta});
}

QCoro::Task<ProgrammeList> GuideRepository::m3uGuide(QString playlistId, Credentials credentials, qint64 now)
{
    const QStringList urls = co_await m3u_.guideUrls(playlistId, credentials);
    // finding the guide URLs may have downloaded the playlist again and stored its snapshot
    if (tables_.dropSnapshotIfDeleted(playlistId)) {
        m3u_.drop(playlistId);
        throw PlaylistDeleted{};
    }
    ProgrammeList collected(playlistId);
    std::exception_ptr failure;
    for (qsizetype i = 0; i < std::min(urls.size(), maxM3uGuides); ++i) {
        try {
            collected.append(co_await xmltv_.downloadFrom(playlistId, urls[i], now));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // a playlist without guide URLs has an empty guide; one whose guides all failed keeps the old one
    if (collected.empty() && failure)
        std::rethrow_exception(failure);
    co_return collected;
}

void GuideRepository::recordFailure(const QString& playlistId, const GuideStatus& before, qint64 now)
{
    try {
        if (!tables_.playlistExists(playlistId))
            return;
        GuideStatus failed = before;
        failed.attemptedAt = now;
        failed.syncing = false;
        failed.error = S().errGuideFallback.str();
        database_.putGuideStatus(failed);
        database_.changes().notify({Store::guideStatus});
    } catch (...) {
        // the stored guide and status stay as they were
    }
}
