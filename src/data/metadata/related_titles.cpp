/*
 * Turns the related-titles answer into at most two display rows of library matches. parse reads
 * the similar and recommendations feeds and keeps only the credits of the requested kind. rows
 * then looks up each credit's TMDB id among the given matches.
 */
#include "data/metadata/related_titles.h"

#include "data/metadata/media_metadata.h"
#include "data/metadata/metadata_json.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

namespace {

std::optional<std::vector<PersonCredit>> feed(const QJsonValue& value, ContentKind kind)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<PersonCredit> credits = parseCredits(value);
    std::erase_if(credits, [kind](const PersonCredit& credit) { return credit.kind != kind; });
    return credits;
}

} // namespace

RelatedFeeds RelatedTitleRules::parse(const QByteArray& body, ContentKind kind)
{
    const QJsonObject answer = metadataObject(body, "Expected related feeds");
    return {feed(answer.value(QStringLiteral("similar")), kind),
            feed(answer.value(QStringLiteral("recommendations")), kind)};
}

std::vector<RelatedRow> RelatedTitleRules::rows(const RelatedFeeds& feeds, const std::vector<FilmographyTitle>& matches)
{
    QHash<qint64, const FilmographyTitle*> byTmdbId;
    // When two matches share one TMDB id, the later insert replaces the earlier one, so the last
    // match is used.
    for (const auto& match : matches)
        byTmdbId.insert(match.credit.tmdbId, &match);
    QSet<qint64> used;
    const auto row = [&](const QString& id, const std::optional<std::vector<PersonCredit>>& credits) {
        RelatedRow out{id, {}};
        for (const auto& credit : credits.value_or(std::vector<PersonCredit>{})) {
            // The limit is checked before the lookup, so a row stops scanning its feed once it
            // holds 12 titles.
            if (int(out.titles.size()) >= rowLimit)
                break;
            const auto found = byTmdbId.find(credit.tmdbId);
            // Credits missing from the library are skipped. So is a title already taken by the
            // similar row, which is built first; this is why it never appears in the
            // recommendations row.
            if (found == byTmdbId.end() || used.contains(credit.tmdbId))
                continue;
            used.insert(credit.tmdbId);
            out.titles.push_back(**found);
        }
        return out;
    };
    std::vector<RelatedRow> rows;
    for (auto built : {row(QStringLiteral("similar-titles"), feeds.similar),
                       row(QStringLiteral("you-may-also-like"), feeds.recommendations)}) {
        // A row left empty, for example because its feed was none or nothing matched, is dropped,
        // so the result holds zero, one or two rows.
        if (!built.titles.empty())
            rows.push_back(std::move(built));
    }
    return rows;
}
