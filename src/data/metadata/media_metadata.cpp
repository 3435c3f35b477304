/*
 * Converts movie and series metadata between JSON and the MediaMetadata and MediaCredit structs.
 * toJson builds a QJsonObject, which keeps its keys sorted, so toJsonText instead turns each value
 * into compact text with jsonText and joins the pieces with orderedJsonObject to keep the struct's
 * field order. tmdb::decode reads a media object back and gives none when tmdbId, title, overview
 * or a genres array is missing. parseLookup unwraps a /v1/lookup answer around decode, sets
 * verified from the answer's source, and throws MetadataFormatError for a malformed or mismatched
 * answer.
 */
#include "data/metadata/media_metadata.h"

#include "data/metadata/metadata_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

using namespace metadata_json;

// An absent value becomes an explicit JSON null rather than a missing key, so every key is
// written.
QJsonValue orNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A value that is not an array gives an empty list; entries without an integer id or a text name
// are skipped, role defaults to "" and profileUrl stays optional.
std::vector<MediaCredit> decodePeople(const QJsonValue& value)
{
    std::vector<MediaCredit> people;
    for (const auto& element : value.toArray()) {
        const QJsonObject credit = element.toObject();
        const auto id = integer(credit.value(QStringLiteral("id")));
        const auto name = text(credit.value(QStringLiteral("name")));
        if (!element.isObject() || !id || !name)
            continue;
        people.push_back({*id, *name, text(credit.value(QStringLiteral("role"))).value_or(QString()),
                          text(credit.value(QStringLiteral("profileUrl")))});
    }
    return people;
}

QJsonArray encodePeople(const std::vector<MediaCredit>& people)
{
    QJsonArray out;
    for (const auto& credit : people)
        out.append(credit.toJson());
    return out;
}

} // namespace

QJsonObject MediaCredit::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("role"), role},
                       {QStringLiteral("profileUrl"), orNull(profileUrl)}};
}

// Each value is already compact JSON text, and the keys keep the order id, name, role, profileUrl.
QByteArray MediaCredit::toJsonText() const
{
    return orderedJsonObject({{QStringLiteral("id"), jsonText(id)},
                              {QStringLiteral("name"), jsonText(name)},
                              {QStringLiteral("role"), jsonText(role)},
                              {QStringLiteral("profileUrl"), jsonText(orNull(profileUrl))}});
}

// Scalar members are taken from toJson so both forms encode values alike, while cast and crew go
// through MediaCredit::toJsonText so the nested objects keep their key order too.
QByteArray MediaMetadata::toJsonText() const
{
    const auto people = [](const std::vector<MediaCredit>& credits) {
        QByteArray out = "[";
        for (const auto& credit : credits) {
            // Anything past the opening "[" means an earlier credit was written, so a comma is
            // needed; an empty list gives "[]".
            if (out.size() > 1)
                out += ',';
            out += credit.toJsonText();
        }
        return out + ']';
    };
    const QJsonObject json = toJson();
    std::vector<std::pair<QString, QByteArray>> members;
    // The keys are listed in field order; cast, crew, trailerUrl and verified are appended after
    // them, giving the full field order.
    for (const char* key : {"tmdbId", "kind", "title", "overview", "posterUrl", "releaseDate", "rating", "genres",
                            "backdropUrl", "tagline", "runtimeMinutes"})
        members.emplace_back(QString::fromLatin1(key), jsonText(json.value(QLatin1String(key))));
    members.emplace_back(QStringLiteral("cast"), people(cast));
    members.emplace_back(QStringLiteral("crew"), people(crew));
    members.emplace_back(QStringLiteral("trailerUrl"), jsonText(orNull(trailerUrl)));
    members.emplace_back(QStringLiteral("verified"), jsonText(verified));
    return orderedJsonObject(members);
}

QJsonObject MediaMetadata::toJson() const
{
    QJsonObject out;
    out.insert(QStringLiteral("tmdbId"), tmdbId);
    out.insert(QStringLiteral("kind"), name(kind));
    out.insert(QStringLiteral("title"), title);
    out.insert(QStringLiteral("overview"), overview);
    out.insert(QStringLiteral("posterUrl"), orNull(posterUrl));
    out.insert(QStringLiteral("releaseDate"), orNull(releaseDate));
    out.insert(QStringLiteral("rating"), rating ? QJsonValue(*rating) : QJsonValue(QJsonValue::Null));
    out.insert(QStringLiteral("genres"), QJsonArray::fromStringList(genres));
    out.insert(QStringLiteral("backdropUrl"), orNull(backdropUrl));
    out.insert(QStringLiteral("tagline"), orNull(tagline));
    out.insert(QStringLiteral("runtimeMinutes"), runtimeMinutes ? QJsonValue(*runtimeMinutes) : QJsonValue(QJsonValue::Null));
    out.insert(QStringLiteral("cast"), encodePeople(cast));
    out.insert(QStringLiteral("crew"), encodePeople(crew));
    out.insert(QStringLiteral("trailerUrl"), orNull(trailerUrl));
    out.insert(QStringLiteral("verified"), verified);
    return out;
}

namespace tmdb {

std::optional<MediaMetadata> decode(const QJsonObject& map)
{
    const auto tmdbId = integer(map.value(QStringLiteral("tmdbId")));
    const auto title = text(map.value(QStringLiteral("title")));
    const auto overview = text(map.value(QStringLiteral("overview")));
    if (!tmdbId || !title || !overview || !map.value(QStringLiteral("genres")).isArray())
        return std::nullopt;
    MediaMetadata media;
    media.tmdbId = *tmdbId;
    // Any kind text other than exactly "MOVIE" decodes as SERIES; parseLookup compares the raw
    // text separately.
    media.kind = map.value(QStringLiteral("kind")).toString() == QLatin1String("MOVIE") ? ContentKind::MOVIE
                                                                                          : ContentKind::SERIES;
    media.title = *title;
    media.overview = *overview;
    media.posterUrl = text(map.value(QStringLiteral("posterUrl")));
    media.releaseDate = text(map.value(QStringLiteral("releaseDate")));
    media.backdropUrl = text(map.value(QStringLiteral("backdropUrl")));
    media.tagline = text(map.value(QStringLiteral("tagline")));
    media.rating = number(map.value(QStringLiteral("rating")));
    const auto runtime = integer(map.value(QStringLiteral("runtimeMinutes")));
    // A runtime outside the int range is dropped rather than truncated.
    if (runtime && *runtime >= std::numeric_limits<int>::min() && *runtime <= std::numeric_limits<int>::max())
        media.runtimeMinutes = int(*runtime);
    media.genres = texts(map.value(QStringLiteral("genres")));
    media.cast = decodePeople(map.value(QStringLiteral("cast")));
    media.crew = decodePeople(map.value(QStringLiteral("crew")));
    const auto trailer = text(map.value(QStringLiteral("trailerUrl")));
    // A trailer that is not exactly a YouTube watch link is discarded, leaving trailerUrl empty.
    if (trailer && isTrailerUrl(*trailer))
        media.trailerUrl = trailer;
    // Only a JSON true counts; a string "true" or the number 1 gives false.
    media.verified = map.value(QStringLiteral("verified")).toBool(false) && map.value(QStringLiteral("verified")).isBool();
    return media;
}

bool isTrailerUrl(const QString& url)
{
    // Anchored at both ends with \z, so a trailing "&t=10" or newline fails; the id may hold
    // letters, digits, "_" and "-".
    static const QRegularExpression trailer(QStringLiteral(R"(^https://www\.youtube\.com/watch\?v=[A-Za-z0-9_-]+\z)"));
    return trailer.match(url).hasMatch();
}

QString metadataSourceUrl(const MediaMetadata& metadata)
{
    // MOVIE maps to "movie" and every other kind to "tv"; a movie with tmdbId 603 gets the path
    // "movie/603".
    const QString path = metadata.kind == ContentKind::MOVIE ? QStringLiteral("movie") : QStringLiteral("tv");
    return QStringLiteral("https://www.themoviedb.org/%1/%2").arg(path).arg(metadata.tmdbId);
}

} // namespace tmdb

QByteArray jsonText(const QJsonValue& value)
{
    // The value is wrapped in a one-element array because QJsonDocument writes only arrays or
    // objects; the string "a" gives ["a"], and cutting the first and last byte leaves "a" with its
    // quotes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray orderedJsonObject(const std::vector<std::pair<QString, QByteArray>>& members)
{
    // Keys are quoted and escaped through jsonText, but values are pasted as given, so each must
    // already be valid JSON text.
    QByteArray out = "{";
    for (const auto& [key, value] : members) {
        if (out.size() > 1)
            out += ',';
        out += jsonText(key) + ':' + value;
    }
    return out + '}';
}

QJsonObject metadataObject(const QByteArray& body, const char* failure)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A parse error or a top-level array both throw with the caller's text.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw MetadataFormatError(failure);
    return document.object();
}

std::optional<MediaMetadata> parseLookup(const QByteArray& body, ContentKind kind)
{
    const QJsonObject answer = metadataObject(body, "Expected { media }");
    // The "media" key must be present; a null value means the service knows no such title.
    if (!answer.contains(QStringLiteral("media")))
        throw MetadataFormatError("Expected { media }");
    const QJsonValue media = answer.value(QStringLiteral("media"));
    if (media.isNull())
        return std::nullopt;
    QJsonObject copy = media.toObject();
    const QString source = answer.value(QStringLiteral("source")).toString();
    // verified is always overwritten from the answer's source: "provider-id", "imdb-id" or
    // "search" give true, any other or a missing source gives false.
    copy.insert(QStringLiteral("verified"), source == QLatin1String("provider-id") || source == QLatin1String("imdb-id")
                                                || source == QLatin1String("search"));
    // A non-null media value that is not an object skips decoding and fails as "Unexpected media"
    // below.
    const auto decoded = media.isObject() ? tmdb::decode(copy) : std::nullopt;
    // The raw kind text is checked as well, since decode maps any unknown kind text to SERIES and
    // would otherwise pass a SERIES request.
    if (!decoded || decoded->kind != kind || copy.value(QStringLiteral("kind")).toString() != name(kind))
        throw MetadataFormatError("Unexpected media");
    return decoded;
}
