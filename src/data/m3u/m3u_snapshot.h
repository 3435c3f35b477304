#pragma once

// What an M3U playlist cannot be asked for again later: every stream URL by title id, every
// series' episodes and the guide URLs. Kept sealed in the database between runs.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

struct M3uEpisode {
    QString id;
    QString title;
    int season = 0;
    int episode = 0;
    QString extension;
    std::optional<QString> logo;

    QJsonObject toJson() const;
    // Raises std::invalid_argument unless the value has the shape toJson writes.
    static M3uEpisode fromJson(const QJsonValue& value);
    bool operator==(const M3uEpisode&) const = default;
};

struct M3uSnapshot {
    QHash<QString, QString> streams;                     // remote id → stream URL
    QHash<QString, std::vector<M3uEpisode>> episodes;    // series remote id → its episodes
    QStringList guideUrls;

    // Stream URLs usually carry the account's login.
    QString toString() const { return QStringLiteral("M3uSnapshot([redacted])"); }
    // {"v":1,"streams":{…},"guideUrls":[…],"episodes":{…}}
    QString encode() const;
    // The same text in UTF-8.
    QByteArray encodeUtf8() const;
    // Raises std::invalid_argument when "streams" or "episodes" do not have the stated shape.
    static M3uSnapshot decode(const QString& text);
    bool operator==(const M3uSnapshot&) const = default;
};
