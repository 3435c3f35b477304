#pragma once

// Which titles of a person's filmography, and which titles related to a title, the active playlist
// has. Keeps in memory the last 40 filmographies, 32 related feeds for a day each, and one snapshot
// (rows and key index) per playlist library, rebuilt when the playlist's sync time or item count
// changes.

#include "data/metadata/credit_matching.h"
#include "data/metadata/related_titles.h"

#include "core/lifetime.h"

#include <QHash>
#include <list>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppDatabase;
class MetadataServerClient;

class FilmographyRepository {
public:
    static constexpr size_t filmographyLimit = 40;
    static constexpr size_t relatedLimit = 32;
    static constexpr qint64 relatedLifetimeMs = 86'400'000;

    FilmographyRepository(AppDatabase& database, MetadataServerClient& client);
    ~FilmographyRepository();

    // Starts building the movie and series snapshots of the playlist and returns at once.
    void warm(QString playlistId);
    QCoro::Task<std::optional<Filmography>> filmography(qint64 personId, QString language);
    // The playlist's titles of the filmography, in display order.
    QCoro::Task<std::vector<FilmographyTitle>> titles(QString playlistId, Filmography filmography);
    // The playlist's titles related to the item, as non-empty rows.
    QCoro::Task<std::vector<RelatedRow>> relatedTitles(CatalogItem item, qint64 tmdbId, QString language);

    // The snapshot of one library of a playlist, built when missing or out of date.
    QCoro::Task<std::shared_ptr<const LibraryTitles>> library(QString playlistId, Library library);
    // Item id → TMDB id of the playlist's metadata cache entries (verified ones only when asked).
    VerifiedTmdbIds verifiedTmdbIds(const QString& playlistId, bool requireVerification = false);

    struct SnapshotBuild {
        size_t rows = 0;
        qint64 loadMs = 0;
        qint64 indexMs = 0;
    };
    // What the last snapshot build took (there is no log to write it to).
    const SnapshotBuild& lastBuild() const { return lastBuild_; }

    // A related-feeds request shared by every caller that asks for it while it runs.
    struct PendingFeeds;

private:
    struct RelatedEntry {
        QString key;
        qint64 expiresAt = 0;
        std::shared_ptr<PendingFeeds> request;
    };
    struct Snapshot {
        QString signature;
        std::shared_ptr<const LibraryTitles> titles;
    };
    // The playlist's sync time and the library's top-level title count: a snapshot is current while
    // its text is; the count sizes the next read.
    struct Signature {
        QString text;
        qint64 rows = 0;
    };
    Signature signature(const QString& playlistId, Library library);
    std::vector<FilmographyTitle> loadTitles(const std::vector<CreditMatch>& matches);
    std::shared_ptr<PendingFeeds> relatedRequest(const CatalogItem& item, qint64 tmdbId, const QString& language);
    void forgetRelated(const std::shared_ptr<PendingFeeds>& request);

    AppDatabase& database_;
    MetadataServerClient& client_;
    std::list<std::pair<QString, std::optional<Filmography>>> filmographies_;  // most recent first
    std::list<RelatedEntry> related_;  // oldest first
    QHash<QString, Snapshot> libraries_;
    SnapshotBuild lastBuild_;
    Lifetime lifetime_;
};
