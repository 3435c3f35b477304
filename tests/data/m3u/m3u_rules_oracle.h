/*
 * Restates the episode rules as regular expressions. stripTagsOracle cleans a show or title
 * fragment, and episodePatternsOracle holds four marker patterns. episodeNameOracle and
 * matchEpisodeOracle apply those patterns in order. The first pattern that matches decides, even
 * when the result is empty. matchEpisodeOracle tries the fourth, a bare episode number, only with
 * allowBare, and then always gives season 1.
 */
#pragma once

// The episode rules as plain expressions run on every name: the reading the rules' cheap checks and
// hand-written matching must agree with (the oracle test and the rules' fuzz target use it). `\s`
// in them means every Unicode space, as in the rules.

#include "data/browsing/sorting.h"
#include "data/m3u/m3u_rules.h"

#include <QRegularExpression>
#include <optional>

namespace M3uRulesOracle {

// Short alias for case-insensitive matching.
inline constexpr auto ci = QRegularExpression::CaseInsensitiveOption;

// The steps run in order. Leading tags are removed first: pipe-wrapped, bracketed, or two or three
// capitals followed by a colon, bar or dash and white space. Then bracketed 19xx or 20xx years and
// quality words become spaces, trailing and leading separator runs are cut, and white space
// collapses. Example: "EN - Dark Waters (2019) " loses "EN - ", the year becomes a space, and it
// ends as "Dark Waters".
inline QString stripTagsOracle(QString text)
{
    static const QRegularExpression leading(scriptPattern(QStringLiteral(R"(^\s*(?:\|[^|]{1,12}\|\s*|\[[^\]]{1,20}\]\s*|[A-Z]{2,3}\s*[:|-]\s+)+)")));
    static const QRegularExpression year(scriptPattern(QStringLiteral(R"([([](?:19|20)\d{2}[)\]])")));
    static const QRegularExpression quality(
        scriptPattern(QStringLiteral(R"(\s(?:4K|UHD|FHD|HD|SD|HEVC|H\.?265|MULTI(?:-?SUB)?|VOSTFR|DUAL)(?=\s|$))")), ci);
    static const QRegularExpression trailing(scriptPattern(QStringLiteral(R"([\s._\-|:–]+$)")));
    static const QRegularExpression leadingPunctuation(scriptPattern(QStringLiteral(R"(^[\s._\-|:–]+)")));
    text.replace(leading, QString());
    text.replace(year, QStringLiteral(" "));
    text.replace(quality, QStringLiteral(" "));
    // trailing is anchored at the end, so capturedStart is where the final run of separators
    // begins.
    if (const auto m = trailing.match(text); m.hasMatch())
        text.truncate(m.capturedStart());
    if (const auto m = leadingPunctuation.match(text); m.hasMatch())
        text.remove(0, m.capturedLength());
    return text.simplified();
}

inline const QRegularExpression* episodePatternsOracle()
{
    // Built once. Index 0 is SxxEyy with up to three separators, 1 is NxNN, 2 is worded season and
    // episode in several languages or T/E, and 3 is an episode alone. (?![0-9]) rejects markers
    // glued to more digits, as in S01E12345.
    static const QRegularExpression patterns[] = {
        QRegularExpression(scriptPattern(QStringLiteral(R"((?:^|[^A-Za-z0-9])S(\d{1,2})[\s._-]{0,3}E(\d{1,4})(?![0-9]))")), ci),
        QRegularExpression(scriptPattern(QStringLiteral(R"((?:^|[^A-Za-z0-9])(\d{1,2})x(\d{2,3})(?![0-9]))")), ci),
        QRegularExpression(
            scriptPattern(QStringLiteral(R"((?:^|[\s._|([-])(?:Season|Saison|Staffel|Temporada|Stagione|Сезон|T)[\s._]*(\d{1,2})[\s._,:-]*(?:Episode|Épisode|Episodio|Folge|Серия|Эпизод|Ep\.?|E)[\s._]*(\d{1,4})(?![0-9]))")),
            ci),
        QRegularExpression(
            scriptPattern(QStringLiteral(R"((?:^|[\s._|([-])(?:Episode|Épisode|Episodio|Folge|Серия|Ep\.?|E)[\s._]*(\d{1,4})(?![0-9]))")), ci),
    };
    return patterns;
}

inline std::optional<QString> episodeNameOracle(const QString& name)
{
    for (int i = 0; i < 4; ++i) {
        const auto m = episodePatternsOracle()[i].match(name);
        if (!m.hasMatch())
            continue;
        // The title is whatever follows the marker, stripped of tags; if nothing is left, there is
        // no title.
        const QString title = stripTagsOracle(name.mid(m.capturedEnd()));
        return title.isEmpty() ? std::nullopt : std::optional<QString>(title);
    }
    return std::nullopt;
}

inline std::optional<EpisodeMatch> matchEpisodeOracle(const QString& name, bool allowBare)
{
    for (int i = 0; i < 3; ++i) {
        const auto& pattern = episodePatternsOracle()[i];
        const auto m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        // The show is the text before the match, so the boundary character the pattern consumed is
        // left out; a marker at the very start leaves no show.
        const QString show = stripTagsOracle(name.left(m.capturedStart()));
        if (show.isEmpty())
            return std::nullopt;
        return EpisodeMatch{show, m.captured(1).toInt(), m.captured(2).toInt()};
    }
    if (!allowBare)
        return std::nullopt;
    const auto m = episodePatternsOracle()[3].match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QString show = stripTagsOracle(name.left(m.capturedStart()));
    if (show.isEmpty())
        return std::nullopt;
    // A bare episode number has no season, so season 1 is assumed.
    return EpisodeMatch{show, 1, m.captured(1).toInt()};
}

} // namespace M3uRulesOracle
