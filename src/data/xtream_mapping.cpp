// The only file that reads provider JSON, with simdjson: catalog lists run to tens of megabytes.

#include "data/xtream_mapping.h"

#include "data/models.h"
#include "data/provider_errors.h"
#include "data/sorting.h"
#include "data/xtream_client.h"
#include "data/xtream_urls.h"
#include "ui/message_table.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <simdjson.h>
#include <string_view>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Longest text kept for genre, cast and director, counted in UTF-16 units after trimming.
constexpr int listFieldLimit = 300;

QString numberText(double value)
{
    // Integral values below 9e15 print without a fraction, so 12.0 becomes "12". Others take the
    // shortest round-trip form, for example 2.5 stays "2.5", and 1e20, infinities and NaN are also
    // printed this way.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9.0e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// An empty string also counts as blank, because the loop never runs and the function returns true.
bool blank(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// A value as provider text: numbers in their integer form where integral, booleans as words;
// none for null, objects, arrays and blank strings. Non-blank strings keep their white space.
std::optional<QString> textOf(element value)
{
    switch (value.type()) {
    case element_type::STRING: {
        // The unchecked read is backed by the type check of the `switch`.
        const std::string_view view = value.get_string().value_unsafe();
        QString text = QString::fromUtf8(view.data(), qsizetype(view.size()));
        if (blank(text))
            return std::nullopt;
        return text;
    }
    case element_type::INT64: return QString::number(value.get_int64().value_unsafe());
    case element_type::UINT64: return QString::number(value.get_uint64().value_unsafe());
    case element_type::DOUBLE: return numberText(value.get_double().value_unsafe());
    case element_type::BOOL: return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    default: return std::nullopt;
    }
}

std::optional<QString> textOf(object source, std::string_view key)
{
    element value;
    // A missing key gives none, the same as a null or blank value.
    if (source.at_key(key).get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return textOf(value);
}

// A missing required field stops the whole mapping with the incomplete-catalog error, not just the
// one entry.
QString required(const std::optional<QString>& text)
{
    if (!text)
        throw ProviderException(S().errIncompleteCatalog);
    return *text;
}

object asObject(element value)
{
    object result;
    if (value.get_object().get(result) != simdjson::SUCCESS)
        throw XtreamFormatError("Expected object");
    return result;
}

simdjson::dom::array asArray(element value)
{
    simdjson::dom::array result;
    if (value.get_array().get(result) != simdjson::SUCCESS)
        throw XtreamFormatError("Expected array");
    return result;
}

// Parses a body, reading malformed UTF-8 as U+FFFD the way the body text would read.
element parse(simdjson::dom::parser& parser, const QByteArray& body, QByteArray& repaired)
{
    element root;
    // simdjson must be able to read `SIMDJSON_PADDING` bytes past the data. When the array's spare
    // capacity covers that, the body is parsed in place. Otherwise the last argument lets simdjson
    // copy it into a padded buffer.
    const bool padded = body.capacity() - body.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    auto error = parser.parse(body.constData(), size_t(body.size()), !padded).get(root);
    if (error == simdjson::UTF8_ERROR) {
        // `QString::fromUtf8` replaces each malformed sequence with U+FFFD, and re-encoding yields
        // valid UTF-8 for the second attempt. The caller owns `repaired`, so those bytes live for
        // the rest of the call.
        repaired = QString::fromUtf8(body).toUtf8();
        error = parser.parse(repaired.constData(), size_t(repaired.size()), true).get(root);
    }
    if (error != simdjson::SUCCESS)
        throw XtreamFormatError("Not JSON");
    return root;
}

// The fields of a title object that the mapping reads; keys sent twice keep the last value.
enum Field {
    // The order gives each field its bit in `TitleFields::present`. There are 23 fields, bits 0 to
    // 22, so the 32-bit mask fits at most 32 of them.
    fStreamId, fSeriesId, fName, fCategoryField, fPlot, fCover, fStreamIcon, fContainerExtension, fEpgChannel, fAdded,
    fLastModified, fYear, fReleaseDate, fReleaseDateSnake, fReleaseDateFlat, fRating, fRating5, fTmdb, fTmdbId, fGenre, fCast,
    fActors, fDirector, fFieldCount
};

// Which field a key names; imports call this for every key of every title, so it goes by length.
std::optional<Field> fieldOf(std::string_view key)
{
    const auto is = [&](std::string_view name) { return key == name; };
    // Comparing only the names of the key's length means, for example, that a 9-character key is
    // tested against just "stream_id" and "series_id". Matching is case-sensitive, which is why
    // "releaseDate" and "releasedate" are separate fields.
    switch (key.size()) {
    case 4:
        if (is("name")) return fName;
        if (is("plot")) return fPlot;
        if (is("year")) return fYear;
        if (is("tmdb")) return fTmdb;
        if (is("cast")) return fCast;
        break;
    case 5:
        if (is("cover")) return fCover;
        if (is("added")) return fAdded;
        if (is("genre")) return fGenre;
        break;
    case 6:
        if (is("rating")) return fRating;
        if (is("actors")) return fActors;
        break;
    case 7:
        if (is("tmdb_id")) return fTmdbId;
        break;
    case 8:
        if (is("director")) return fDirector;
        break;
    case 9:
        if (is("stream_id")) return fStreamId;
        if (is("series_id")) return fSeriesId;
        break;
    case 11:
        if (is("category_id")) return fCategoryField;
        if (is("stream_icon")) return fStreamIcon;
        if (is("releaseDate")) return fReleaseDate;
        if (is("releasedate")) return fReleaseDateFlat;
        break;
    case 12:
        if (is("release_date")) return fReleaseDateSnake;
        break;
    case 13:
        if (is("last_modified")) return fLastModified;
        if (is("rating_5based")) return fRating5;
        break;
    case 14:
        if (is("epg_channel_id")) return fEpgChannel;
        break;
    case 19:
        if (is("container_extension")) return fContainerExtension;
        break;
    }
    return std::nullopt;
}

struct TitleFields {
    std::array<element, fFieldCount> values;
    quint32 present = 0;

    explicit TitleFields(object source)
    {
        // A repeated key overwrites the earlier element and sets the same bit again, so the last
        // occurrence wins.
        for (const auto field : source) {
            if (const auto which = fieldOf(field.key)) {
                values[*which] = field.value;
                present |= 1u << *which;
            }
        }
    }
    std::optional<QString> text(Field which) const
    {
        // A field whose bit is unset is absent. A present field that is null, an object, an array
        // or blank also yields none through `textOf`.
        return present & (1u << which) ? textOf(values[which]) : std::nullopt;
    }
    std::optional<QString> firstText(std::initializer_list<Field> which) const
    {
        // Returns the first field in the given order that yields text, so a blank "added" falls
        // through to "last_modified".
        for (const Field field : which)
            if (auto found = text(field))
                return found;
        return std::nullopt;
    }
};

std::optional<QString> listField(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // For example, a 400-character cast list keeps its first 300 units.
    return trimmed.left(listFieldLimit);
}

std::optional<qint64> tmdbIdOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    // Only 1 to 9 ASCII digits pass, so the value stays below one billion. "+5", "12a" and text of
    // ten digits give none, and "0" is dropped by the positive check below.
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return std::nullopt;
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 value = trimmed.toLongLong();
    return value > 0 ? std::optional<qint64>(value) : std::nullopt;
}

// Category ids of one list: few distinct values, built once each.
class CategoryIds {
public:
    // The fallback id is built once, here, for every title of the list that ends up uncategorized.
    CategoryIds(const QString& playlistId, Library library, const QSet<QString>& known)
        : playlistId_(playlistId), library_(library), known_(known),
          fallback_(XtreamMapping::fallbackCategoryId(playlistId, library))
    {
    }
    // A missing category, or one whose built id is not in `known`, maps to the fallback. Results
    // are cached by the remote text, so each distinct remote id is looked up once, whatever the
    // number of titles.
    QString of(const std::optional<QString>& remote)
    {
        if (!remote)
            return fallback_;
        auto found = built_.constFind(*remote);
        if (found == built_.constEnd()) {
            const QString id = XtreamMapping::categoryId(playlistId_, library_, *remote);
            found = built_.insert(*remote, known_.contains(id) ? id : fallback_);
        }
        return *found;
    }

private:
    // `playlistId_` and `known_` are references, so the caller's string and set must outlive this
    // object; `titles` keeps both alive for its whole loop.
    const QString& playlistId_;
    Library library_;
    const QSet<QString>& known_;
    QString fallback_;
    QHash<QString, QString> built_;
};

// Builds one catalog row from a title object. A missing id or name throws through `required`.
// `position` becomes the sort order, so rows keep the provider's list order.
ItemRow titleRow(object source, const QString& playlistId, Library library, CategoryIds& categoryIds, qint64 position)
{
    const TitleFields fields(source);
    const auto& info = LibraryInfo::of(library);
    ItemRow row;
    row.playlistId = playlistId;
    row.library = library;
    row.kind = info.kind;
    // Series lists identify titles by "series_id"; movie and live lists use "stream_id".
    row.remoteId = required(fields.text(library == Library::SERIES ? fSeriesId : fStreamId));
    row.id = catalogId(playlistId, info.kind, row.remoteId);
    row.categoryId = categoryIds.of(fields.text(fCategoryField));
    row.title = required(fields.text(fName));
    row.description = fields.text(fPlot).value_or(QString());
    row.artworkUrl = XtreamUrls::publicArtwork(fields.text(library == Library::SERIES ? fCover : fStreamIcon));
    // Live rows are always "ts". Other rows use the provider's container extension, or "mp4" when
    // there is none.
    row.extension = library == Library::LIVE ? QStringLiteral("ts")
                                             : fields.text(fContainerExtension).value_or(QStringLiteral("mp4"));
    row.sortOrder = position;
    if (library == Library::LIVE)
        row.epgChannelId = fields.text(fEpgChannel);
    // The sort date comes from "added", else "last_modified", and an empty text is passed when
    // neither has a value.
    row.added = SortRules::added(fields.firstText({fAdded, fLastModified}).value_or(QString()));
    // Live rows get no year, rating, TMDB id, genre, cast or director.
    if (library != Library::LIVE) {
        const auto released = fields.firstText({fReleaseDate, fReleaseDateSnake, fReleaseDateFlat});
        // The year is set only when `SortRules::year` yields one from the year field, the first
        // release-date spelling with text, and the title.
        if (const auto year = SortRules::year(fields.text(fYear).value_or(QString()), released.value_or(QString()), row.title))
            row.year = *year;
        row.rating = SortRules::rating(fields.text(fRating).value_or(QString()), fields.text(fRating5).value_or(QString()));
        row.tmdbId = tmdbIdOf(fields.firstText({fTmdb, fTmdbId}));
        row.genre = listField(fields.text(fGenre));
        row.cast = listField(fields.firstText({fCast, fActors}));
        row.director = listField(fields.text(fDirector));
    }
    return row;
}

// A key holding JSON null counts as absent.
std::optional<element> member(object source, std::string_view key)
{
    element value;
    if (source.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::nullopt;
    return value;
}

// Expects an object keyed by season, each value an array of episode objects. Any other shape
// throws `XtreamFormatError`, and an episode missing its id or title throws the incomplete-catalog
// error.
std::vector<ItemRow> episodeRows(element episodes, const ItemRow& series)
{
    std::vector<ItemRow> rows;
    for (const auto season : asObject(episodes)) {
        const QString seasonKey = QString::fromUtf8(season.key.data(), qsizetype(season.key.size()));
        // A season key that is not an integer, for example "S1", sorts as season 0.
        const int seasonNumber = XtreamMapping::toInt(seasonKey).value_or(0);
        for (const element value : asArray(season.value)) {
            const object episode = asObject(value);
            ItemRow row;
            row.remoteId = required(textOf(episode, "id"));
            row.title = required(textOf(episode, "title"));
            const int number = XtreamMapping::toInt(textOf(episode, "episode_num")).value_or(0);
            row.id = catalogId(series.playlistId, ContentKind::EPISODE, row.remoteId);
            row.playlistId = series.playlistId;
            row.categoryId = series.categoryId;
            row.library = Library::SERIES;
            row.kind = ContentKind::EPISODE;
            // The season appears exactly as the provider keyed it, for example "01", while the
            // episode number is parsed and is 0 when missing.
            row.subtitle = QStringLiteral("Season %1 · Episode %2").arg(seasonKey).arg(number);
            const auto info = member(episode, "info");
            object infoObject;
            // An "info" that is missing, null or not an object leaves the description empty and
            // the artwork unset.
            const bool hasInfo = info && info->get_object().get(infoObject) == simdjson::SUCCESS;
            row.description = hasInfo ? textOf(infoObject, "plot").value_or(QString()) : QString();
            row.artworkUrl = hasInfo ? XtreamUrls::publicArtwork(textOf(infoObject, "movie_image")) : std::nullopt;
            row.extension = textOf(episode, "container_extension").value_or(QStringLiteral("mp4"));
            row.parentId = series.id;
            // Season 2, episode 5 gives 20005, so seasons sort first and episodes within them, as
            // long as episode numbers stay below 10000.
            row.sortOrder = qint64(number) + qint64(seasonNumber) * 10000;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

} // namespace

QString XtreamMapping::categoryId(const QString& playlistId, Library library, const QString& remoteId)
{
    // Joins the playlist id, the library's name, ":category:" and the remote id with colons. The
    // same remote id therefore yields distinct ids in different playlists or libraries.
    return playlistId + QLatin1Char(':') + name(library) + QStringLiteral(":category:") + remoteId;
}

QString XtreamMapping::fallbackCategoryId(const QString& playlistId, Library library)
{
    return categoryId(playlistId, library, QStringLiteral("uncategorized"));
}

std::optional<int> XtreamMapping::toInt(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Allows an optional sign and digits only after trimming: " 42 " gives 42, while "4.0" and ""
    // give none. Out-of-range values such as "99999999999" fail in `toInt` and also give none.
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    const QString trimmed = text->trimmed();
    if (!integer.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void XtreamMapping::checkAccount(const QByteArray& body)
{
    // Elements returned by simdjson point into their parser's memory, so each mapping keeps its
    // own parser alive until it has copied out everything it needs.
    simdjson::dom::parser parser;
    QByteArray repaired;
    const object root = asObject(parse(parser, body, repaired));
    const auto userInfo = member(root, "user_info");
    object user;
    if (!userInfo || userInfo->get_object().get(user) != simdjson::SUCCESS)
        throw ProviderException(S().errNotXtream);
    const auto auth = textOf(user, "auth");
    const auto status = textOf(user, "status");
    // `auth` must be exactly "1" or "true". A JSON number 1 and a JSON true both reach these forms
    // through `textOf`, but "True" does not. `status` is compared case-insensitively, so "Active"
    // passes.
    const bool authenticated = auth == QLatin1String("1") || auth == QLatin1String("true");
    if (!authenticated || !status || status->toLower() != QLatin1String("active"))
        throw ProviderException(S().errInactiveAccount);
}

std::vector<CategoryRow> XtreamMapping::categories(const QByteArray& body, const QString& playlistId, Library library)
{
    simdjson::dom::parser parser;
    QByteArray repaired;
    std::vector<CategoryRow> rows;
    QSet<QString> seen;
    // The position counts every entry, including dropped duplicates, so sort orders can have gaps:
    // ids 1, 1, 2 give sort orders 0 and 2.
    qint64 position = 0;
    for (const element value : asArray(parse(parser, body, repaired))) {
        const object category = asObject(value);
        CategoryRow row{categoryId(playlistId, library, required(textOf(category, "category_id"))), playlistId,
                        required(textOf(category, "category_name")), library, position++};
        // Duplicates are judged by the full category id, and the first occurrence is kept.
        if (!seen.contains(row.id)) {
            seen.insert(row.id);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<ItemRow> XtreamMapping::titles(const QByteArray& body, const QString& playlistId, Library library,
                                           const QSet<QString>& categoryIds)
{
    simdjson::dom::parser parser;
    QByteArray repaired;
    const auto list = asArray(parse(parser, body, repaired));
    std::vector<ItemRow> rows;
    // Reserves for every entry up front; rows dropped as duplicates only leave spare capacity.
    rows.reserve(list.size());
    QSet<QString> seen;
    seen.reserve(qsizetype(list.size()));
    CategoryIds categories(playlistId, library, categoryIds);
    qint64 position = 0;
    for (const element value : list) {
        ItemRow row = titleRow(asObject(value), playlistId, library, categories, position++);
        // The first title with a given catalog id is kept, and later ones are skipped but still
        // advance `position`.
        if (!seen.contains(row.id)) {
            seen.insert(row.id);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

LibrarySnapshot XtreamMapping::snapshot(const QString& playlistId, Library library, std::vector<CategoryRow> categories,
                                        std::vector<ItemRow> items)
{
    const QString fallback = fallbackCategoryId(playlistId, library);
    // The "Uncategorized" category is added only when at least one item was mapped to the fallback
    // id.
    const bool needsFallback =
        std::any_of(items.begin(), items.end(), [&](const ItemRow& item) { return item.categoryId == fallback; });
    if (needsFallback) {
        // Starting at -1 places the fallback category at sort order 0 when the category list is
        // empty, and after the largest existing sort order otherwise.
        qint64 last = -1;
        for (const auto& category : categories)
            last = std::max(last, category.sortOrder);
        categories.push_back({fallback, playlistId, QStringLiteral("Uncategorized"), library, last + 1});
    }
    return {std::move(categories), std::move(items)};
}

DetailSnapshot XtreamMapping::details(const QByteArray& body, const ItemRow& item)
{
    simdjson::dom::parser parser;
    QByteArray repaired;
    const element root = parse(parser, body, repaired);
    object document;
    object info;
    // Needs a root object holding an "info" object, otherwise the no-details error is thrown.
    if (root.get_object().get(document) != simdjson::SUCCESS || document.at_key("info").get_object().get(info) != simdjson::SUCCESS)
        throw ProviderException(S().errNoDetails);
    DetailSnapshot snapshot;
    // Prefers "plot", then "description", then the description the item already has.
    snapshot.description = textOf(info, "plot").value_or(textOf(info, "description").value_or(item.description));
    // "tmdb" is tried when "tmdb_id" is missing or not an integer, and only values of 1 or more
    // are kept.
    auto tmdb = toInt(textOf(info, "tmdb_id"));
    if (!tmdb)
        tmdb = toInt(textOf(info, "tmdb"));
    if (tmdb && *tmdb >= 1)
        snapshot.tmdbId = *tmdb;
    // Only series load episodes, and a missing or null "episodes" throws the no-episodes error.
    if (item.kind == ContentKind::SERIES) {
        const auto episodes = member(document, "episodes");
        if (!episodes)
            throw ProviderException(S().errNoEpisodes);
        snapshot.episodes = episodeRows(*episodes, item);
    }
    return snapshot;
}
