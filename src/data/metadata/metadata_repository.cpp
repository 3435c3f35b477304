/*
 * Serves item metadata from a JSON cache in the database's meta table. It goes to the metadata
 * client only when the entry is missing, expired or of an older cache version, or when a refresh
 * is forced. lookup checks the settings and the item kind, then runs lookupLocked under the mutex,
 * so lookups happen one at a time. Each answer, found or not, is stored with its own expiry. A
 * failed request returns the cached metadata if the entry holds any; a cached "not found" or no
 * entry at all rethrows.
 */
#include "data/metadata/metadata_repository.h"

#include "data/metadata/filmography_repository.h"
#include "data/metadata/metadata_client.h"
#include "data/metadata/metadata_json.h"

#include "core/clock.h"
#include "core/config.h"
#include "core/errors.h"
#include "data/storage/database.h"

#include <QJsonDocument>
#include <QRegularExpression>

MetadataRepository::MetadataRepository(AppDatabase& database, const MetadataSettingsStore& settings,
                                       MetadataServerClient& client)
    : database_(database), settings_(settings), client_(client),
      filmographies_(std::make_unique<FilmographyRepository>(database, client))
{
}

MetadataRepository::~MetadataRepository() = default;

QString MetadataRepository::cacheKey(const QString& itemId, const QString& language)
{
    QString key = QStringLiteral("tmdb-info:") + itemId;
    // English keeps the bare key: item "42" gives "tmdb-info:42" in English and "tmdb-info:42@de"
    // in German.
    if (language != QLatin1String("en"))
        key += QLatin1Char('@') + language;
    return key;
}

MetadataServerClient* MetadataRepository::people() const
{
    return settings_.enabled() ? &client_ : nullptr;
}

std::optional<qint64> MetadataRepository::providerTmdbId(const CatalogItem& item)
{
    // At most 18 digits keeps the value inside qint64, so toLongLong cannot overflow. A stored
    // "0042" reads as 42; anything with a sign or a space reads as none.
    static const QRegularExpression digits(QStringLiteral(R"(^\d{1,18}\z)"));
    const auto value = database_.getMeta(QStringLiteral("provider-tmdb:") + item.id);
    if (!value || !digits.match(*value).hasMatch())
        return std::nullopt;
    return value->toLongLong();
}

std::optional<MetadataRepository::CacheEntry> MetadataRepository::readEntry(const QString& key)
{
    std::optional<QString> stored;
    try {
        stored = database_.getMeta(key);
    } catch (const StorageError&) {
        return std::nullopt;
    }
    if (!stored)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    CacheEntry entry;
    // A missing or non-integral version or expiry reads as 0, which makes the entry both expired
    // and older than cacheVersion.
    entry.version = metadata_json::integer(object.value(QStringLiteral("version"))).value_or(0);
    entry.expires = metadata_json::integer(object.value(QStringLiteral("expires"))).value_or(0);
    const QJsonValue media = object.value(QStringLiteral("media"));
    if (media.isObject())
        entry.media = tmdb::decode(media.toObject());
    // an entry whose media is neither "not found" nor readable metadata is no entry
    if (!media.isNull() && !entry.media)
        return std::nullopt;
    return entry;
}

QCoro::Task<std::optional<MediaMetadata>> MetadataRepository::lookup(CatalogItem item, bool force, QString language)
{
    if (!settings_.enabled() || (item.kind != ContentKind::MOVIE && item.kind != ContentKind::SERIES))
        co_return std::nullopt;
    auto step = [this, item, force, language] { return lookupLocked(item, force, language); };
    auto locked = lock_.withLock(std::move(step));
    co_return co_await std::move(locked);
}

QCoro::Task<std::optional<MediaMetadata>> MetadataRepository::lookupLocked(CatalogItem item, bool force,
                                                                           QString language)
{
    const QString key = cacheKey(item.id, language);
    const auto entry = readEntry(key);
    // An entry that is expired or of an older version is still kept in `entry`, as the fallback if
    // the request below fails.
    if (!force && entry && entry->expires > nowMs() && entry->version >= cacheVersion)
        co_return entry->media;
    const auto providerId = providerTmdbId(item);
    std::exception_ptr failure;
    try {
        auto looking = client_.lookup(item, providerId, language);
        std::optional<MediaMetadata> result = co_await std::move(looking);
        // A found title lives 7 days and a "not found" lives 1 day; the stored null media then
        // reads back as a cached miss.
        const qint64 expires = nowMs() + (result ? foundLifetimeMs : missingLifetimeMs);
        const QByteArray stored = orderedJsonObject({{QStringLiteral("version"), jsonText(cacheVersion)},
                                                     {QStringLiteral("expires"), jsonText(expires)},
                                                     {QStringLiteral("media"), result ? result->toJsonText() : "null"}});
        database_.putMetaUtf8(key, stored, false);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    if (entry && entry->media)
        co_return entry->media;
    std::rethrow_exception(failure);
}
