#pragma once

// Audio and subtitle tracks as the player reports them, and the choice of a track by language.

#include <QList>
#include <QString>
#include <optional>

struct PlaybackTrack {
    QString id;
    QString title; // may be empty
    std::optional<QString> language; // the player's tag, as reported
    std::optional<int> channels; // audio only
    bool operator==(const PlaybackTrack&) const = default;
};

// The first audio track whose normalized language equals the normalized preference; none when there is no
// preference or no such track (the player's own choice then stays).
std::optional<QString> preferredAudioTrack(const QList<PlaybackTrack>& tracks,
                                           const std::optional<QString>& language);

// The subtitle track for the preferred language, falling back to the device's language: an exact match of
// the normalized code or of its primary part, else the first track without a language, else the first track.
std::optional<QString> preferredSubtitleTrack(const QList<PlaybackTrack>& tracks,
                                              const std::optional<QString>& language, const QString& deviceLanguage);
