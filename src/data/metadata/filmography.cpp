/*
 * Parses the metadata service's person answer into a `Filmography` and orders matched titles for
 * display. `parseFilmography` checks the envelope and the person and throws `MetadataFormatError`
 * when they do not fit; it returns none for a null person and hands the credit list to
 * `parseCredits`. `parseCredits` silently drops elements that are not well-formed credits.
 * `listTmdbId` reads a TMDB id out of provider text.
 */
#include "data/metadata/filmography.h"

#include "data/metadata/media_metadata.h"
#include "data/metadata/metadata_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

using namespace metadata_json;

bool PersonCredit::isGuestAppearance() const
{
    // An unknown episode count never makes a guest appearance, and neither does any department
    // list other than exactly "Acting".
    return departments == QStringList{QStringLiteral("Acting")} && episodes && *episodes < 3;
}

std::vector<PersonCredit> parseCredits(const QJsonValue& list)
{
    std::vector<PersonCredit> credits;
    for (const auto& element : list.toArray()) {
        const QJsonObject object = element.toObject();
        const auto tmdbId = integer(object.value(QStringLiteral("tmdbId")));
        const QString kind = object.value(QStringLiteral("kind")).toString();
        // A credit needs an integer `tmdbId`, a MOVIE or SERIES kind, a string title and a keys
        // array; anything else is skipped.
        const bool known = kind == QLatin1String("MOVIE") || kind == QLatin1String("SERIES");
        if (!element.isObject() || !tmdbId || !known || !object.value(QStringLiteral("title")).isString()
            || !object.value(QStringLiteral("keys")).isArray())
            continue;
        PersonCredit credit;
        credit.tmdbId = *tmdbId;
        credit.kind = kind == QLatin1String("MOVIE") ? ContentKind::MOVIE : ContentKind::SERIES;
        const auto year = integer(object.value(QStringLiteral("year")));
        // Years outside ±999999 are dropped, not clamped, and leave the year unset.
        if (year && *year >= -999999 && *year <= 999999)
            credit.year = int(*year);
        credit.role = text(object.value(QStringLiteral("role"))).value_or(QString());
        credit.departments = texts(object.value(QStringLiteral("departments")));
        credit.posterUrl = acceptedImage(object.value(QStringLiteral("posterUrl")));
        credit.popularity = number(object.value(QStringLiteral("popularity"))).value_or(0);
        const auto episodes = integer(object.value(QStringLiteral("episodes")));
        // Episode counts must be non-negative and fit in an int.
        if (episodes && *episodes >= 0 && *episodes <= std::numeric_limits<int>::max())
            credit.episodes = int(*episodes);
        for (const auto& key : texts(object.value(QStringLiteral("keys")))) {
            // Empty keys are left out, so they can never match a row.
            if (!key.isEmpty())
                credit.keys.append(key);
        }
        credits.push_back(std::move(credit));
    }
    return credits;
}

std::optional<Filmography> parseFilmography(const QByteArray& body, qint64 personId)
{
    const QJsonObject answer = metadataObject(body, "Expected { person }");
    if (!answer.contains(QStringLiteral("person")))
        throw MetadataFormatError("Expected { person }");
    const QJsonValue value = answer.value(QStringLiteral("person"));
    // A null person means the service has no such person; a missing person member is a format
    // error.
    if (value.isNull())
        return std::nullopt;
    const QJsonObject person = value.toObject();
    const auto id = integer(person.value(QStringLiteral("id")));
    const auto name = text(person.value(QStringLiteral("name")));
    // The answer must name the person that was asked for.
    if (!value.isObject() || !id || *id != personId || !name)
        throw MetadataFormatError("Unexpected person");
    Filmography filmography;
    filmography.person = {*name, acceptedImage(person.value(QStringLiteral("profileUrl"))),
                          text(person.value(QStringLiteral("department")))};
    // the service writes the credits inside the person; older answers put them beside it
    QJsonValue credits = person.value(QStringLiteral("credits"));
    if (!credits.isArray())
        credits = answer.value(QStringLiteral("credits"));
    filmography.credits = parseCredits(credits);
    return filmography;
}

std::vector<FilmographyTitle> sortFilmography(std::vector<FilmographyTitle> titles)
{
    // `stable_sort` keeps the input order among titles that compare equal on every criterion.
    std::stable_sort(titles.begin(), titles.end(), [](const FilmographyTitle& a, const FilmographyTitle& b) {
        const bool guestA = a.credit.isGuestAppearance();
        const bool guestB = b.credit.isGuestAppearance();
        if (guestA != guestB)
            return !guestA;
        const auto& yearA = a.credit.year;
        const auto& yearB = b.credit.year;
        if (yearA.has_value() != yearB.has_value())
            return yearA.has_value();
        // Both years are present here, since `has_value` was equal on both sides.
        if (yearA && *yearA != *yearB)
            return *yearA > *yearB;
        return a.credit.popularity > b.credit.popularity;
    });
    return titles;
}

std::optional<qint64> listTmdbId(const QString& text)
{
    // One to nine digits up to the very end (`\z` also rejects a trailing newline), after trimming
    // surrounding space. "0" still gives none because of the positivity check.
    static const QRegularExpression digits(QStringLiteral(R"(^\d{1,9}\z)"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const qint64 value = trimmed.toLongLong();
    return value > 0 ? std::optional(value) : std::nullopt;
}
