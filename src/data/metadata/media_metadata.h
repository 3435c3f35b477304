#pragma once

// What the metadata service tells about a movie or series, and the stored JSON form of it.

#include "core/models.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct MediaCredit {
    // TMDB person id.
    qint64 id = 0;
    QString name;
    // The character for cast, the job for crew; "" when absent.
    QString role;
    std::optional<QString> profileUrl;

    QJsonObject toJson() const;
    // The JSON text with the keys in the order above.
    QByteArray toJsonText() const;
    bool operator==(const MediaCredit&) const = default;
};

struct MediaMetadata {
    qint64 tmdbId = 0;
    ContentKind kind = ContentKind::MOVIE;
    QString title;
    QString overview;
    std::optional<QString> posterUrl;
    std::optional<QString> releaseDate;
    std::optional<double> rating;
    QStringList genres;
    std::optional<QString> backdropUrl;
    std::optional<QString> tagline;
    std::optional<int> runtimeMinutes;
    std::vector<MediaCredit> cast;
    std::vector<MediaCredit> crew;
    // A YouTube watch link, or none.
    std::optional<QString> trailerUrl;
    // The service identified the title with confidence.
    bool verified = false;

    // Absent values as null.
    QJsonObject toJson() const;
    // The JSON text with the keys in the order of the fields above, as the cache stores it.
    QByteArray toJsonText() const;
    bool operator==(const MediaMetadata&) const = default;
};

namespace tmdb {
// The media object as the service and the cache write it, or none when a required field is missing
// or of the wrong type.
std::optional<MediaMetadata> decode(const QJsonObject& map);
// Exactly a YouTube watch link whose only parameter is the video id.
bool isTrailerUrl(const QString& url);
// The title's page on the TMDB web site.
QString metadataSourceUrl(const MediaMetadata& metadata);
} // namespace tmdb

// The /v1/lookup answer for a lookup of this kind: none when the service knows no such title.
// Raises MetadataFormatError ("Expected { media }", "Unexpected media").
std::optional<MediaMetadata> parseLookup(const QByteArray& body, ContentKind kind);

// JSON text of an object whose keys keep the given order.
QByteArray orderedJsonObject(const std::vector<std::pair<QString, QByteArray>>& members);
// The compact JSON text of one value.
QByteArray jsonText(const QJsonValue& value);

// The JSON object of a body, or MetadataFormatError with the given text.
QJsonObject metadataObject(const QByteArray& body, const char* failure);
