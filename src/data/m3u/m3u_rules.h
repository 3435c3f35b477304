#pragma once

// Pure rules for M3U playlists: which entry is live, a movie or an episode, the series name,
// season and episode worked out from a title, file extensions and stable ids.

#include "core/models.h"

#include <QString>
#include <QStringView>
#include <optional>

enum class M3uKind { live, movie, episode };

struct EpisodeMatch {
    QString show;
    int season = 0;
    int episode = 0;

    QString toString() const;
    bool operator==(const EpisodeMatch&) const = default;
};

// The show, season and episode named in a title; `allowBare` also accepts an episode number
// without a season ("Show - Episode 12", season 1).
std::optional<EpisodeMatch> matchEpisode(QStringView name, bool allowBare);
// The episode's own title: the text after the episode marker.
std::optional<QString> episodeName(QStringView name);
// The lower-case extension of the URL's last path segment ("mp4"), when it looks like one.
std::optional<QString> pathExtension(QStringView url);
// That extension as written, in any letter case; empty when there is none.
QStringView writtenPathExtension(QStringView url);
// 16 lower-case hex digits: the first 8 bytes of the SHA-256 of the UTF-8 text.
QString m3uHash(QStringView text);
// How an M3U address or a file's name is sealed: an empty user name and the text as password.
Credentials m3uCredentials(const QString& text);

// Title and group rules used while parsing.
struct M3uClassification {
    M3uKind kind = M3uKind::live;
    std::optional<EpisodeMatch> match;
    // Looked live only because nothing said otherwise, yet the URL names a video file: decided
    // once the whole playlist is known.
    bool deferred = false;
};

// `type` is the entry's lower-case "tvg-type" / "type"; `seriesGroup` tells that its group
// `isSeriesGroup`; `name` is at most 300 characters.
M3uClassification classifyM3u(QStringView url, QStringView type, bool seriesGroup, QStringView name);
// A video entry: an episode when its name carries an episode marker, else a movie.
M3uClassification classifyM3uVideo(QStringView name, bool allowBare);
// The group's name says it holds series ("Series", "Сериалы").
bool isSeriesGroup(QStringView group);
// A "tvg-type" that marks the entry as a video ("video", "movie", "vod", "series").
bool isVideoType(QStringView type);
