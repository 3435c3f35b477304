#pragma once

// The catalog vocabulary shared by storage, providers, browsing, playback and the screens.

#include <QString>
#include <array>
#include <optional>

enum class ContentKind { MOVIE, EPISODE, LIVE, SERIES };
enum class Library { LIVE, MOVIES, SERIES };
enum class PlaylistType { xtream, m3uUrl, m3uFile };

inline constexpr std::array allContentKinds{ContentKind::MOVIE, ContentKind::EPISODE, ContentKind::LIVE,
                                            ContentKind::SERIES};
inline constexpr std::array allLibraries{Library::LIVE, Library::MOVIES, Library::SERIES};
inline constexpr std::array allPlaylistTypes{PlaylistType::xtream, PlaylistType::m3uUrl, PlaylistType::m3uFile};

// Stored names: the exact value names.
QString name(ContentKind kind);
QString name(Library library);
// The value whose name equals the text exactly; MOVIE / LIVE for anything else.
ContentKind contentKindFrom(const QString& text);
Library libraryFrom(const QString& text);

// A playlist type's stored code: none for xtream, "m3u-url", "m3u-file".
std::optional<QString> playlistTypeCode(PlaylistType type);
// The first type whose code equals the given one; xtream for none and for anything unrecognised.
PlaylistType playlistTypeOf(const std::optional<QString>& code);

struct LibraryInfo {
    Library library;
    QString label;
    QString categoriesAction;
    QString titlesAction;
    ContentKind kind;
    QString shortLabel;

    static const LibraryInfo& of(Library library);
};

struct Credentials {
    QString username;
    QString password;
    // Never reveals the login when printed.
    QString toString() const { return QStringLiteral("Credentials([redacted])"); }
    bool operator==(const Credentials&) const = default;
};

struct CatalogItem {
    QString id;
    QString playlistId;
    QString title;
    QString subtitle;
    QString description;
    QString streamUrl;
    ContentKind kind = ContentKind::MOVIE;
    qint32 artSeed = 0;
    std::optional<QString> artworkUrl;
    QString remoteId;
    QString extension;
    std::optional<QString> parentId;
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
    std::optional<QString> epgChannelId;
    std::optional<int> channelNumber;

    CatalogItem withStreamUrl(const QString& url) const
    {
        CatalogItem copy = *this;
        copy.streamUrl = url;
        return copy;
    }
    bool operator==(const CatalogItem&) const = default;
};

struct Category {
    QString id;
    QString playlistId;
    QString name;
    Library library = Library::LIVE;
    int sortOrder = 0;
    bool operator==(const Category&) const = default;
};

// A playlist as the rest of the system sees it; the sealed login stays in the database row.
struct Playlist {
    QString id;
    QString name;
    QString baseUrl;
    std::optional<qint64> lastSync;
    bool syncing = false;
    std::optional<QString> error;
    PlaylistType type = PlaylistType::xtream;
    bool operator==(const Playlist&) const = default;
};

struct PlaybackProgress {
    QString profileId;
    QString playlistId;
    QString contentId;
    ContentKind kind = ContentKind::MOVIE;
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    qint64 updatedAt = 0;

    bool matches(const CatalogItem& item) const;
    double fractionWatched() const;
    bool canResume() const;
    bool operator==(const PlaybackProgress&) const = default;
};

// A random UUID version 4, lower-case, from a cryptographically secure source.
QString randomId();
QString catalogId(const QString& playlistId, ContentKind kind, const QString& remoteId);
// Java's String.hashCode over UTF-16 code units.
qint32 javaHashCode(const QString& text);
// The key under which a live channel's programmes are looked up.
QString epgChannelKey(const CatalogItem& item);
int compareNoCase(const QString& a, const QString& b);
bool titleMatches(const QString& title, const QString& query);
bool hasControlCharacters(const QString& text);
