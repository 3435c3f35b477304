/*
 * Picks an audio or subtitle track id by comparing language tags after both sides pass through
 * normalizeLanguage. Audio gives none unless a track matches; subtitles fall back step by step, so
 * they yield an id whenever the list is not empty.
 */
#include "player/playback_tracks.h"

#include "player/languages.h"

namespace {
QString primaryPart(const QString& code)
{
    // The text before the first hyphen, or the whole code when it has none: "pt-BR" gives "pt",
    // "en" gives "en".
    return code.section(QLatin1Char('-'), 0, 0);
}
} // namespace

std::optional<QString> preferredAudioTrack(const QList<PlaybackTrack>& tracks, const std::optional<QString>& language)
{
    const auto wanted = normalizeLanguage(language);
    if (!wanted)
        return std::nullopt;
    for (const PlaybackTrack& track : tracks) {
        if (normalizeLanguage(track.language) == wanted)
            return track.id;
    }
    return std::nullopt;
}

std::optional<QString> preferredSubtitleTrack(const QList<PlaybackTrack>& tracks,
                                              const std::optional<QString>& language, const QString& deviceLanguage)
{
    if (tracks.isEmpty())
        return std::nullopt;
    // Without a usable preference, the device language is the target exactly as given, without
    // normalizing it.
    const QString wanted = normalizeLanguage(language).value_or(deviceLanguage);
    const QString wantedPrimary = primaryPart(wanted);
    for (const PlaybackTrack& track : tracks) {
        const auto code = normalizeLanguage(track.language);
        // The first track matching either way wins, so an earlier primary-only match beats a later
        // exact one; wanted "pt-BR" accepts a track whose code's primary part is "pt".
        if (code && (*code == wanted || primaryPart(*code) == wantedPrimary))
            return track.id;
    }
    for (const PlaybackTrack& track : tracks) {
        if (!normalizeLanguage(track.language))
            return track.id;
    }
    // Every track has a language and none matches, yet the first track is still chosen.
    return tracks.first().id;
}
