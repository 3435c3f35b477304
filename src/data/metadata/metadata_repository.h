#pragma once

// Cached, one-at-a-time lookups of a catalog item's metadata. The cache lives in the database's
// `meta` table, one entry per item and language: found titles for 7 days, "not found" for 1 day;
// a failed request falls back to what the cache holds, however old.

#include "data/metadata/media_metadata.h"

#include "core/mutex.h"

#include <QJsonObject>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppDatabase;
class MetadataSettingsStore;
class MetadataServerClient;
class FilmographyRepository;

class MetadataRepository {
public:
    static constexpr int cacheVersion = 5;
    static constexpr qint64 foundLifetimeMs = 604'800'000;
    static constexpr qint64 missingLifetimeMs = 86'400'000;

    // Also creates the filmography repository over the same database and client.
    MetadataRepository(AppDatabase& database, const MetadataSettingsStore& settings, MetadataServerClient& client);
    ~MetadataRepository();

    // None when metadata is off or the item is neither a movie nor a series.
    QCoro::Task<std::optional<MediaMetadata>> lookup(CatalogItem item, bool force, QString language);
    // The TMDB id the provider's details named for the item, when stored as digits.
    std::optional<qint64> providerTmdbId(const CatalogItem& item);
    // The client for people search, or none when metadata is off.
    MetadataServerClient* people() const;
    FilmographyRepository& filmographies() { return *filmographies_; }

    // "tmdb-info:<item id>", with "@<language>" unless the language is "en".
    static QString cacheKey(const QString& itemId, const QString& language);

private:
    struct CacheEntry {
        qint64 version = 0;
        qint64 expires = 0;
        std::optional<MediaMetadata> media;
    };
    std::optional<CacheEntry> readEntry(const QString& key);
    QCoro::Task<std::optional<MediaMetadata>> lookupLocked(CatalogItem item, bool force, QString language);

    AppDatabase& database_;
    const MetadataSettingsStore& settings_;
    MetadataServerClient& client_;
    std::unique_ptr<FilmographyRepository> filmographies_;
    Mutex lock_;
};
