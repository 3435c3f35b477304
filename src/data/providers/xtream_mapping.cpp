/*
 * Turns Xtream provider JSON bodies into catalog rows: the account check, category lists, title
 * lists and the details of one title, with episodes for series. Each public function parses its
 * body into its own simdjson parser and `repaired` buffer, and every element read stays valid only
 * while those two live. For titles, each object's keys are matched once into a TitleFields table,
 * then titleRow builds an ItemRow using a ListContext that caches conversions repeated across the
 * list, and TakenIds drops later duplicates. Missing required values end as ProviderException,
 * wrong shapes as XtreamFormatError.
 */
#include "data/providers/xtream_mapping.h"

#include "core/models.h"
#include "data/providers/provider_errors.h"
#include "data/browsing/sorting.h"
#include "data/providers/xtream_client.h"
#include "data/providers/xtream_json.h"
#include "data/providers/xtream_urls.h"
#include "text/message_table.h"

#include <QRegularExpression>

using namespace XtreamJson;

namespace {

// Genre, cast and director are trimmed and cut to at most this many UTF-16 code units by
// listField.
constexpr int listFieldLimit = 300;

// textOf gives none for null, objects, arrays and blank strings, so a blank or null value fails
// here the same way an absent one does.
QString required(const std::optional<QString>& text)
{
    if (!text)
        throw ProviderException(S().errIncompleteCatalog);
    return *text;
}

// The fields of a title object that the mapping reads; keys sent twice keep the last value.
enum Field {
    // `present` in TitleFields is a 32-bit mask indexed by these values, so fFieldCount must stay
    // at most 32.
    fStreamId, fSeriesId, fName, fCategoryField, fPlot, fCover, fStreamIcon, fContainerExtension, fEpgChannel, fAdded,
    fLastModified, fYear, fReleaseDate, fReleaseDateSnake, fReleaseDateFlat, fRating, fRating5, fTmdb, fTmdbId, fGenre, fCast,
    fActors, fDirector, fFieldCount
};

// Which field a key names; imports call this for every key of every title, so it goes by length.
std::optional<Field> fieldOf(std::string_view key)
{
    const auto is = [&](std::string_view name) { return key == name; };
    // Switching on length first means a key is compared only with names of its own length;
    // "stream_icon" (11) is tested against four names and "xyz" against none. Matching is
    // case-sensitive, which is why "releaseDate" and "releasedate" are separate fields.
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

// One pass over the object's members records each known field's element and sets its bit; elements
// in `values` whose bit is clear were never set and must not be read.
struct TitleFields {
    std::array<element, fFieldCount> values;
    quint32 present = 0;

    explicit TitleFields(object source)
    {
        for (const auto field : source) {
            if (const auto which = fieldOf(field.key)) {
                values[*which] = field.value;
                present |= 1u << *which;
            }
        }
    }
    bool has(Field which) const { return present & (1u << which); }
    std::optional<QString> text(Field which) const
    {
        return has(which) ? textOf(values[which]) : std::nullopt;
    }
    // The first of the fields with a text.
    std::optional<element> first(std::initializer_list<Field> which) const
    {
        for (const Field field : which)
            if (has(field) && hasText(values[field]))
                return values[field];
        return std::nullopt;
    }
    std::optional<QString> firstText(std::initializer_list<Field> which) const
    {
        const auto found = first(which);
        return found ? textOf(*found) : std::nullopt;
    }
    // An absent field gives a ShortText with an empty view.
    ShortText shortText(Field which, ShortText::Doubles doubles = ShortText::exactText) const
    {
        return ShortText(has(which) ? std::optional(values[which]) : std::nullopt, doubles);
    }
    ShortText firstShortText(std::initializer_list<Field> which) const
    {
        return ShortText(first(which));
    }
};

// None when absent or only white space; otherwise the trimmed text, cut to listFieldLimit.
std::optional<QString> listField(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.left(listFieldLimit);
}

// Accepts only one to nine ASCII digits after trimming, so the value is below 10^9 and toLongLong
// cannot overflow; " 603 " gives 603, while "0", "12a" and "-5" give none.
std::optional<qint64> tmdbIdOf(QStringView text)
{
    const QStringView trimmed = text.trimmed();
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
    // Holds references to `playlistId` and `known`, which must outlive this object.
    CategoryIds(const QString& playlistId, Library library, const QSet<QString>& known)
        : playlistId_(playlistId), library_(library), known_(known),
          fallback_(XtreamMapping::fallbackCategoryId(playlistId, library))
    {
    }
    // An absent member gives the fallback; a present one maps to a playlist-scoped id kept only
    // when it is among the known categories, else the fallback. Results are cached per string
    // bytes or int64 value through Repeated, while other types, null included, are rebuilt on each
    // call.
    QString of(const std::optional<element>& remote)
    {
        if (!remote)
            return fallback_;
        return built_.of(*remote, [&](element value) {
            const auto text = textOf(value);
            if (!text)
                return fallback_;
            const QString id = XtreamMapping::categoryId(playlistId_, library_, *text);
            return known_.contains(id) ? id : fallback_;
        });
    }

private:
    const QString& playlistId_;
    Library library_;
    const QSet<QString>& known_;
    QString fallback_;
    Repeated<QString> built_;
};

// What one list shares between its titles.
struct ListContext {
    // titleRow builds every row id as `idPrefix` followed by the remote id, so catalogId runs once
    // per list rather than once per title.
    ListContext(const QString& playlistId, Library library, const QSet<QString>& categoryIds)
        : playlistId(playlistId), library(library), info(LibraryInfo::of(library)),
          idPrefix(catalogId(playlistId, info.kind, QString())), categories(playlistId, library, categoryIds)
    {
    }
    const QString& playlistId;
    Library library;
    const LibraryInfo& info;
    QString idPrefix;
    CategoryIds categories;
    Repeated<QString> extensions;
    Repeated<std::optional<QString>> genres;
};

// Ids already taken in one list, as positions in its rows: open addressing over a table sized once,
// nothing allocated per title.
class TakenIds {
public:
    // Slots are the smallest power of two that is at least 16 and at least twice `most`, so the
    // mask arithmetic works and the table stays at most half full while take is called no more
    // than `most` times; most = 100 gives 256 slots.
    TakenIds(const std::vector<ItemRow>& rows, std::size_t most) : rows_(rows)
    {
        std::size_t size = 16;
        while (size < most * 2)
            size *= 2;
        slots_.assign(size, Slot{0, empty});
    }
    // Whether the id is new; if so it is taken by rows[position].
    bool take(const QString& id, std::size_t position)
    {
        const std::size_t hash = qHash(id);
        const std::size_t mask = slots_.size() - 1;
        // Linear probing; the free slots left by the size rule end the loop.
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.position == empty) {
                slot = Slot{hash, position};
                return true;
            }
            // Hashes are compared first so that most probes skip the string comparison; a match
            // reads the id from the row stored at that position, so the caller must push the row
            // at `position` as soon as take returns true.
            if (slot.hash == hash && rows_[slot.position].id == id)
                return false;
        }
    }

private:
    // Marks an unused slot; row positions never reach this value.
    static constexpr std::size_t empty = std::size_t(-1);
    struct Slot {
        std::size_t hash;
        std::size_t position;
    };
    const std::vector<ItemRow>& rows_;
    std::vector<Slot> slots_;
};

std::optional<element> fieldValue(const TitleFields& fields, Field which)
{
    return fields.has(which) ? std::optional(fields.values[which]) : std::nullopt;
}

// `position` is the index in the provider's list, duplicates included, so kept rows may have gaps
// in sortOrder.
ItemRow titleRow(object source, ListContext& list, qint64 position)
{
    const TitleFields fields(source);
    const Library library = list.library;
    ItemRow row;
    row.playlistId = list.playlistId;
    row.library = library;
    row.kind = list.info.kind;
    {
        // Series read series_id, other libraries stream_id; an integer id such as 123 becomes
        // "123" without a heap copy, and a blank or absent id leaves the view empty and fails the
        // check.
        const ShortText remote = fields.shortText(library == Library::SERIES ? fSeriesId : fStreamId);
        if (remote.view().isEmpty())
            throw ProviderException(S().errIncompleteCatalog);
        row.remoteId = remote.view().toString();
    }
    row.id.reserve(list.idPrefix.size() + row.remoteId.size());
    row.id.append(list.idPrefix).append(row.remoteId);
    row.categoryId = list.categories.of(fieldValue(fields, fCategoryField));
    row.title = required(fields.text(fName));
    row.description = fields.text(fPlot).value_or(QString());
    row.artworkUrl = XtreamUrls::publicArtwork(fields.text(library == Library::SERIES ? fCover : fStreamIcon));
    // Live rows always get "ts"; otherwise each distinct container_extension value is converted
    // once, and a null or blank one gives "mp4".
    if (library == Library::LIVE)
        row.extension = QStringLiteral("ts");
    else if (fields.has(fContainerExtension))
        row.extension = list.extensions.of(fields.values[fContainerExtension], [](element value) {
            return textOf(value).value_or(QStringLiteral("mp4"));
        });
    else
        row.extension = QStringLiteral("mp4");
    row.sortOrder = position;
    if (library == Library::LIVE)
        row.epgChannelId = fields.text(fEpgChannel);
    row.added = SortRules::added(fields.firstShortText({fAdded, fLastModified}).view());
    if (library != Library::LIVE) {
        {
            // The ShortText objects stay in this scope because the views handed to SortRules point
            // into their own buffers.
            const ShortText year = fields.shortText(fYear);
            const ShortText released = fields.firstShortText({fReleaseDate, fReleaseDateSnake, fReleaseDateFlat});
            if (const auto found = SortRules::year(year.view(), released.view(), row.title))
                row.year = *found;
        }
        // With sameNumber a double rating is written in its shortest round-trip form rather than
        // through textOf.
        row.rating = SortRules::rating(fields.shortText(fRating, ShortText::sameNumber).view(),
                                       fields.shortText(fRating5, ShortText::sameNumber).view());
        row.tmdbId = tmdbIdOf(fields.firstShortText({fTmdb, fTmdbId}).view());
        // The cache stores optionals, so a genre that is blank after trimming is cached as none
        // too.
        if (fields.has(fGenre))
            row.genre = list.genres.of(fields.values[fGenre], [](element value) { return listField(textOf(value)); });
        // "cast" is preferred; "actors" is read only when cast is absent, null or blank.
        row.cast = listField(fields.firstText({fCast, fActors}));
        row.director = listField(fields.text(fDirector));
    }
    return row;
}

// `episodes` must be an object of season keys, each holding an array of episode objects, or
// XtreamFormatError is thrown; a season key that is not an integer counts as season 0.
std::vector<ItemRow> episodeRows(element episodes, const ItemRow& series)
{
    std::vector<ItemRow> rows;
    // An episode listed again (in another season or twice in one) keeps its first place, as titles do.
    QSet<QString> seen;
    for (const auto season : asObject(episodes)) {
        const QString seasonKey = QString::fromUtf8(season.key.data(), qsizetype(season.key.size()));
        const int seasonNumber = XtreamMapping::toInt(seasonKey).value_or(0);
        for (const element value : asArray(season.value)) {
            const object episode = asObject(value);
            ItemRow row;
            // id and title are required before the duplicate check, so a repeated episode without
            // them still fails the whole list.
            row.remoteId = required(textOf(episode, "id"));
            row.title = required(textOf(episode, "title"));
            const int number = XtreamMapping::toInt(textOf(episode, "episode_num")).value_or(0);
            row.id = catalogId(series.playlistId, ContentKind::EPISODE, row.remoteId);
            if (seen.contains(row.id))
                continue;
            seen.insert(row.id);
            row.playlistId = series.playlistId;
            row.categoryId = series.categoryId;
            row.library = Library::SERIES;
            row.kind = ContentKind::EPISODE;
            // The season is shown as its key text as sent; a missing episode number shows as 0.
            row.subtitle = QStringLiteral("Season %1 · Episode %2").arg(seasonKey, QString::number(number));
            const auto info = member(episode, "info");
            object infoObject;
            // An "info" member that is not an object leaves the description empty and the artwork
            // none.
            const bool hasInfo = info && info->get_object().get(infoObject) == simdjson::SUCCESS;
            row.description = hasInfo ? textOf(infoObject, "plot").value_or(QString()) : QString();
            row.artworkUrl = hasInfo ? XtreamUrls::publicArtwork(textOf(infoObject, "movie_image")) : std::nullopt;
            row.extension = textOf(episode, "container_extension").value_or(QStringLiteral("mp4"));
            row.parentId = series.id;
            // Season 2, episode 5 gives 20005, so episodes order by season, then number, while
            // numbers stay below 10000.
            row.sortOrder = qint64(number) + qint64(seasonNumber) * 10000;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

} // namespace

QString XtreamMapping::categoryId(const QString& playlistId, Library library, const QString& remoteId)
{
    // Playlist "p" and remote id "7" give "p:" + name(library) + ":category:7"; titles and
    // categories both build ids here, so they match.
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
    // Only an optional sign and digits after trimming pass, so "3.0" and "1e3" give none; toInt
    // then rejects values outside int, such as "99999999999".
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
    // The root must be an object whose "user_info" is an object, or the body is not from Xtream.
    simdjson::dom::parser parser;
    QByteArray repaired;
    const object root = asObject(parse(parser, body, repaired));
    const auto userInfo = member(root, "user_info");
    object user;
    if (!userInfo || userInfo->get_object().get(user) != simdjson::SUCCESS)
        throw ProviderException(S().errNotXtream);
    const auto auth = textOf(user, "auth");
    const auto status = textOf(user, "status");
    // textOf writes a numeric 1 as "1" and a boolean true as "true", so both forms count; status
    // is compared with "active" ignoring case.
    const bool authenticated = auth == QLatin1String("1") || auth == QLatin1String("true");
    if (!authenticated || !status || status->toLower() != QLatin1String("active"))
        throw ProviderException(S().errInactiveAccount);
}

std::vector<CategoryRow> XtreamMapping::categories(const QByteArray& body, const QString& playlistId, Library library)
{
    simdjson::dom::parser parser;
    QByteArray repaired;
    // `position` counts every entry, duplicates included, so sortOrder keeps the provider's order
    // with gaps, and the first occurrence of an id wins.
    std::vector<CategoryRow> rows;
    QSet<QString> seen;
    qint64 position = 0;
    for (const element value : asArray(parse(parser, body, repaired))) {
        const object category = asObject(value);
        CategoryRow row{categoryId(playlistId, library, required(textOf(category, "category_id"))), playlistId,
                        required(textOf(category, "category_name")), library, position++};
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
    // `context` is declared after `parser`, so its caches keyed by the parser's string bytes are
    // destroyed first.
    simdjson::dom::parser parser;
    QByteArray repaired;
    const auto list = asArray(parse(parser, body, repaired));
    std::vector<ItemRow> rows;
    rows.reserve(list.size());
    // Sized from the full list, since take may run once per entry.
    TakenIds taken(rows, list.size());
    ListContext context(playlistId, library, categoryIds);
    qint64 position = 0;
    for (const element value : list) {
        ItemRow row = titleRow(asObject(value), context, position++);
        if (taken.take(row.id, rows.size()))
            rows.push_back(std::move(row));
    }
    return rows;
}

LibrarySnapshot XtreamMapping::snapshot(const QString& playlistId, Library library, std::vector<CategoryRow> categories,
                                        std::vector<ItemRow> items)
{
    // The Uncategorized category is added only when some item fell back to it, ordered after every
    // other category; with no categories its sortOrder is 0.
    const QString fallback = fallbackCategoryId(playlistId, library);
    const bool needsFallback =
        std::any_of(items.begin(), items.end(), [&](const ItemRow& item) { return item.categoryId == fallback; });
    if (needsFallback) {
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
    // The root must be an object with an "info" object, or there are no details to show.
    if (root.get_object().get(document) != simdjson::SUCCESS || document.at_key("info").get_object().get(info) != simdjson::SUCCESS)
        throw ProviderException(S().errNoDetails);
    DetailSnapshot snapshot;
    // "plot" is preferred, then "description", then the description already on the row.
    snapshot.description = textOf(info, "plot").value_or(textOf(info, "description").value_or(item.description));
    // "tmdb_id" is tried before "tmdb"; zero and negative values are dropped.
    auto tmdb = toInt(textOf(info, "tmdb_id"));
    if (!tmdb)
        tmdb = toInt(textOf(info, "tmdb"));
    if (tmdb && *tmdb >= 1)
        snapshot.tmdbId = *tmdb;
    // A series must carry an "episodes" member; other kinds leave episodes none, so nothing is
    // replaced.
    if (item.kind == ContentKind::SERIES) {
        const auto episodes = member(document, "episodes");
        if (!episodes)
            throw ProviderException(S().errNoEpisodes);
        snapshot.episodes = episodeRows(*episodes, item);
    }
    return snapshot;
}
