/*
 * Defines row structs for the playlists, items, categories, favorites, guideStatus and programmes
 * tables. Each struct holds its table's columns in column order, uses std::optional for nullable
 * columns, and has defaulted equality. The header also declares the rows.cpp functions that fill
 * these structs from an SqlRow, map item and playlist rows to models, and give the stored text of
 * Library and ContentKind values.
 */
#pragma once

// Row records of the database tables and the readers shared by every repository.

#include "core/models.h"

#include <string_view>

// SqlRow is only declared here because the readers take it by reference, so this header does not
// need sqlite.h.
class SqlRow;

struct PlaylistRow {
    QString id;
    QString name;
    QString baseUrl;
    QString credentials; // sealed
    std::optional<qint64> lastSync;
    bool syncing = false;
    std::optional<QString> error;
    PlaylistType type = PlaylistType::xtream;
    bool operator==(const PlaylistRow&) const = default;
};

struct ItemRow {
    QString id;
    QString playlistId;
    QString categoryId;
    // The default value is used only until a reader or caller assigns a value. Every stored row
    // carries its own library.
    Library library = Library::LIVE;
    QString remoteId;
    ContentKind kind = ContentKind::MOVIE;
    QString title;
    QString subtitle;
    QString description;
    std::optional<QString> artworkUrl;
    QString extension;
    std::optional<QString> parentId;
    // For episode rows this field encodes the season and episode, which itemModel splits apart.
    qint64 sortOrder = 0;
    std::optional<qint64> detailSync;
    std::optional<QString> epgChannelId;
    std::optional<qint64> added;
    std::optional<qint64> year;
    std::optional<double> rating;
    std::optional<qint64> tmdbId;
    std::optional<QString> genre;
    std::optional<QString> cast;
    std::optional<QString> director;

    // Only these three fields are ever replaced on a stored row.
    struct Changes {
        std::optional<QString> description;
        // The two levels of optional work as follows: an empty outer value leaves the stored field
        // alone, a set outer value holding an empty inner value clears the field to NULL, and a
        // set inner value replaces it.
        std::optional<std::optional<qint64>> detailSync;
        std::optional<std::optional<QString>> epgChannelId;
    };
    ItemRow copyWith(const Changes& changes) const;
    bool operator==(const ItemRow&) const = default;
};

struct CategoryRow {
    QString id;
    QString playlistId;
    QString name;
    Library library = Library::LIVE;
    qint64 sortOrder = 0;
    bool operator==(const CategoryRow&) const = default;
};

struct FavoriteRow {
    QString profileId;
    QString playlistId;
    QString contentId;
    ContentKind kind = ContentKind::MOVIE;
    qint64 createdAt = 0;
    bool operator==(const FavoriteRow&) const = default;
};

struct GuideStatus {
    QString playlistId;
    std::optional<qint64> lastSync;
    std::optional<qint64> attemptedAt;
    bool syncing = false;
    std::optional<QString> error;
    bool operator==(const GuideStatus&) const = default;
};

// The fields match the programmes table, whose primary key is playlistId, channelId, startsAt and
// endsAt together.
struct Programme {
    QString playlistId;
    QString channelId;
    qint64 startsAt = 0;
    qint64 endsAt = 0;
    QString title;
    QString description;
    bool operator==(const Programme&) const = default;
};

// The stored text of a library or kind, as static UTF-8 bound without building a QString per row.
std::string_view code(Library library);
// Each function returns an empty view for a value outside its enum's listed cases.
std::string_view code(ContentKind kind);

PlaylistRow playlistRow(const SqlRow& row);
ItemRow itemRow(const SqlRow& row);
CategoryRow categoryRow(const SqlRow& row);
FavoriteRow favoriteRow(const SqlRow& row);
GuideStatus guideStatusRow(const SqlRow& row);
Programme programmeRow(const SqlRow& row);
PlaybackProgress progressRow(const SqlRow& row);

// These two functions map rows to CatalogItem and Playlist. The other readers give their types
// directly.
CatalogItem itemModel(const ItemRow& row);
Playlist playlistModel(const PlaylistRow& row);
