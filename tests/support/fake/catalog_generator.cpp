/*
 * Builds provider responses from nothing but a seed and a CatalogSize: category and stream lists,
 * per-title info, an M3U playlist and an XMLTV guide. Every value comes from random(index, field),
 * a pure hash of the seed, the item index and a field number, so no state changes between calls
 * and calls may come in any order. Names are rebuilt from the same draws wherever they appear, so
 * a title's name matches across streams, info, M3U and guide. vodInfo reuses the draw behind a
 * movie's stream entry, so its plot, tmdb id and extension agree with the list.
 */
#include "catalog_generator.h"

#include "core/models.h"

#include <QDateTime>

namespace {

// Word pools for names; pick indexes them by a value modulo their length, so any draw selects an
// entry.
const char* const words[] = {"Silent", "River", "Crimson", "Harbor", "Midnight", "Echo", "Golden", "Shadow",
                             "Northern", "Garden", "Iron", "Summer", "Glass", "Falcon", "Winter", "Lantern",
                             "Velvet", "Storm", "Paper", "Horizon", "Copper", "Quiet", "Wild", "Distant"};
// Stored as UTF-8 and read with fromUtf8, unlike the Latin-1 word pool.
const char* const nonLatin[] = {"Ночной поезд", "الطريق الطويل", "Το μπλε σπίτι", "夜の港", "Der lange Weg",
                                "Ciudad perdida", "Ελπίδα", "Зимний сад", "قصة المدينة", "L'été à Paris"};
const char* const genres[] = {"Drama", "Comedy", "Thriller", "Action", "Documentary", "Animation", "Crime",
                              "Romance", "Science Fiction", "Family"};
const char* const people[] = {"Ada Byrne", "Tomas Reyes", "Mira Okafor", "Jonas Lind", "Elena Sokolova",
                              "Karim Haddad", "Nora Blake", "Pavel Ivanov", "Yuki Mori", "Lucia Ferri"};
const char* const sentences[] = {
    "A quiet town is shaken when an old letter surfaces in the river.",
    "Two strangers share a long night train across the border.",
    "An engineer races to finish the bridge before the winter storms.",
    "A family reunion turns into an unexpected investigation.",
    "The last lighthouse keeper on the coast receives a visitor.",
    "A young chef inherits a restaurant and a decades-old secret."};
// mp4 and mkv each appear twice, so a pick gives mp4 or mkv two times in five and avi one time in
// five.
const char* const extensions[] = {"mp4", "mkv", "avi", "mp4", "mkv"};

// Mixes a 64-bit value by adding a constant and then applying xor-shifts and multiplications. The
// same input always gives the same output.
quint64 splitmix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Since the index is value % N, callers take several picks from one draw by shifting it first (r,
// r >> 8, r >> 12 …).
template <class T, size_t N>
const T& pick(const T (&list)[N], quint64 value)
{
    return list[value % N];
}

// Wraps the bytes in double quotes without escaping; the generated names and sentences contain no
// double quotes or backslashes.
QByteArray quoted(const QByteArray& text)
{
    return '"' + text + '"';
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Providers send the same field as a number, a string, an empty string or null.
QByteArray looseNumber(const QByteArray& value, quint64 dice)
{
    // Out of ten dice values: 0 gives null, 1 an empty string, 2–4 the bare value and 5–9 a quoted
    // string. Callers passing r % 3 + 2 therefore always get the bare value.
    switch (dice % 10) {
    case 0: return "null";
    case 1: return "\"\"";
    case 2:
    case 3:
    case 4: return value;
    default: return quoted(value);
    }
}

} // namespace

CatalogGenerator::CatalogGenerator(CatalogSize size, quint64 seed, QString artworkBase)
    : size_(size), seed_(seed), artworkBase_(artworkBase.toUtf8())
{
}

// Two levels of hashing: index and field are combined first, then the seed is mixed in. A name
// draw such as (5, 2) and a stream draw such as (5, 100) give unrelated values, and another seed
// changes every one of them.
quint64 CatalogGenerator::random(qint64 index, quint64 field) const
{
    return splitmix(seed_ ^ splitmix(quint64(index) * 0x100000001B3ULL + field));
}

// The id is (library value + 1) * 100 + index + 1. For example, a library whose enum value is 1
// gives category 0 the id 201, which keeps libraries apart while there are fewer than 100
// categories.
QByteArray CatalogGenerator::categoryId(Library library, int index) const
{
    return number((int(library) + 1) * 100 + index + 1);
}

QString CatalogGenerator::channelName(int index) const
{
    // About one channel in ten takes a non-Latin name with " TV" appended.
    if (random(index, 1) % 10 == 0)
        return QString::fromUtf8(pick(nonLatin, random(index, 2))) + QStringLiteral(" TV");
    // The two-argument arg fills %1 and %2 with words, and the following arg fills %3 with the
    // 1-based index, which keeps names distinct.
    return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(pick(words, random(index, 2))),
                                          QString::fromLatin1(pick(words, random(index, 3))))
        .arg(index + 1);
}

QString CatalogGenerator::movieName(int index) const
{
    // About one movie in ten uses a non-Latin base name; fields 11–14 keep these draws apart from
    // the channel and series fields.
    const QString base = random(index, 11) % 10 == 0
        ? QString::fromUtf8(pick(nonLatin, random(index, 12)))
        : QStringLiteral("The %1 %2").arg(QString::fromLatin1(pick(words, random(index, 12))),
                                          QString::fromLatin1(pick(words, random(index, 13))));
    // The year in brackets is 1960 plus a draw modulo 64, so it ranges over 1960–2023; it follows
    // the 1-based index, as in "The Glass Storm 8 (1987)".
    return QStringLiteral("%1 %2 (%3)").arg(base).arg(index + 1).arg(1960 + random(index, 14) % 64);
}

QString CatalogGenerator::seriesName(int index) const
{
    // Series use a one-in-eight chance of a non-Latin name and, in that case, only the index as a
    // suffix.
    if (random(index, 21) % 8 == 0)
        return QString::fromUtf8(pick(nonLatin, random(index, 22))) + QStringLiteral(" %1").arg(index + 1);
    return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(pick(words, random(index, 22))),
                                          QString::fromLatin1(pick(words, random(index, 23))))
        .arg(index + 1);
}

QByteArray CatalogGenerator::categories(Library library) const
{
    static const char* const labels[] = {"News", "Sports", "Kids", "Movies", "Music", "Documentary", "Drama",
                                         "Comedy", "Classics", "International"};
    QByteArray out = "[";
    // Labels cycle by index, so with twelve categories the eleventh is "News 11". Zero categories
    // gives "[]".
    for (int i = 0; i < size_.categories; ++i) {
        if (i)
            out += ',';
        out += "{\"category_id\":" + quoted(categoryId(library, i)) + ",\"category_name\":"
            + quoted(QByteArray(pick(labels, quint64(i))) + ' ' + number(i + 1)) + ",\"parent_id\":0}";
    }
    return out + "]";
}

QByteArray CatalogGenerator::streams(Library library) const
{
    // Movies and series are generated by the same loop; only the per-library case below differs.
    const int count = library == Library::LIVE ? size_.channels : library == Library::MOVIES ? size_.movies : size_.series;
    QByteArray out;
    // Reserves a rough size per entry to avoid repeated growth on large catalogs.
    out.reserve(qsizetype(count) * (library == Library::LIVE ? 360 : 600));
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        // One draw per title feeds every field through different shifts and moduli. Field 100 +
        // library keeps these draws apart from the name fields.
        const quint64 r = random(i, 100 + int(library));
        // With no categories every title falls under "0".
        const QByteArray category = size_.categories > 0 ? categoryId(library, int(r % quint64(size_.categories))) : "0";
        // Gives a value from 1600000000 to 1699999999.
        const QByteArray added = number(1'600'000'000 + qint64(r % 100'000'000));
        // The rating runs 1.0–9.9 with one decimal and the five-based rating 0.50–4.95 with two,
        // both from the same r % 90.
        const QByteArray rating = QByteArray::number(double(r % 90) / 10.0 + 1.0, 'f', 1);
        const QByteArray five = QByteArray::number(double(r % 90) / 20.0 + 0.5, 'f', 2);
        const QByteArray plot = QByteArray(pick(sentences, r >> 8)) + ' ' + pick(sentences, r >> 12);
        const QByteArray cast = QByteArray(pick(people, r >> 16)) + ", " + pick(people, r >> 20) + ", " + pick(people, r >> 24);
        const QByteArray genre = QByteArray(pick(genres, r >> 28)) + ", " + pick(genres, r >> 32);
        // Built as year-0M-1D. For example, r % 64 = 30, (r >> 36) % 9 = 4 and (r >> 40) % 9 = 2
        // give "1990-05-12", so days only run from 10 to 18.
        const QByteArray release = number(1960 + qint64(r % 64)) + "-0" + number(1 + qint64(r >> 36) % 9) + "-1" + number(qint64(r >> 40) % 9);
        // About one title in 97 has a null category_id while category_ids still lists its
        // category.
        const bool noCategory = r % 97 == 0;
        switch (library) {
        case Library::LIVE: {
            const qint64 id = channelId(i);
            // The epg id "chN.example" is the same string the M3U tvg-id and the XMLTV channel id
            // use, so guide lookups line up. About one channel in thirteen sends null instead.
            out += "{\"num\":" + number(i + 1) + ",\"name\":" + quoted(channelName(i).toUtf8())
                + ",\"stream_type\":\"live\",\"stream_id\":" + looseNumber(number(id), r % 3 + 2)
                + ",\"stream_icon\":" + quoted(artworkBase_ + "art/channel/" + number(id) + ".png")
                + ",\"epg_channel_id\":" + (r % 13 == 0 ? QByteArray("null") : quoted("ch" + number(id) + ".example"))
                + ",\"added\":" + looseNumber(added, r >> 4) + ",\"is_adult\":0,\"category_id\":"
                + (noCategory ? QByteArray("null") : quoted(category)) + ",\"category_ids\":[" + category
                + "],\"custom_sid\":null,\"tv_archive\":0,\"direct_source\":\"\",\"tv_archive_duration\":0}";
            break;
        }
        case Library::MOVIES: {
            const qint64 id = movieId(i);
            // About one movie in 17 sends an empty icon string, and about one in 11 sends a null
            // releaseDate. tmdb lies in 1000–900999, the same value vodInfo reports as tmdb_id.
            out += "{\"num\":" + number(i + 1) + ",\"name\":" + quoted(movieName(i).toUtf8())
                + ",\"stream_type\":\"movie\",\"stream_id\":" + looseNumber(number(id), r % 3 + 2)
                + ",\"stream_icon\":" + (r % 17 == 0 ? QByteArray("\"\"") : quoted(artworkBase_ + "art/movie/" + number(id) + ".jpg"))
                + ",\"rating\":" + looseNumber(rating, r >> 4) + ",\"rating_5based\":" + looseNumber(five, r >> 6)
                + ",\"added\":" + looseNumber(added, r >> 10) + ",\"is_adult\":0,\"category_id\":"
                + (noCategory ? QByteArray("null") : quoted(category)) + ",\"category_ids\":[" + category
                + "],\"container_extension\":" + quoted(pick(extensions, r >> 14))
                + ",\"custom_sid\":null,\"direct_source\":\"\",\"plot\":" + quoted(plot) + ",\"cast\":" + quoted(cast)
                + ",\"director\":" + quoted(pick(people, r >> 44)) + ",\"genre\":" + quoted(genre)
                + ",\"releaseDate\":" + (r % 11 == 0 ? QByteArray("null") : quoted(release))
                + ",\"tmdb\":" + looseNumber(number(1000 + qint64(r % 900000)), r >> 48)
                + ",\"trailer\":\"\",\"episode_run_time\":" + number(80 + qint64(r % 70)) + "}";
            break;
        }
        case Library::SERIES: {
            const qint64 id = seriesId(i);
            // Unlike movies, series always carry a cover and a release date, and send
            // episode_run_time as the string "45".
            out += "{\"num\":" + number(i + 1) + ",\"name\":" + quoted(seriesName(i).toUtf8())
                + ",\"series_id\":" + looseNumber(number(id), r % 3 + 2)
                + ",\"cover\":" + quoted(artworkBase_ + "art/series/" + number(id) + ".jpg")
                + ",\"plot\":" + quoted(plot) + ",\"cast\":" + quoted(cast)
                + ",\"director\":" + quoted(pick(people, r >> 44)) + ",\"genre\":" + quoted(genre)
                + ",\"releaseDate\":" + quoted(release) + ",\"last_modified\":" + quoted(added)
                + ",\"rating\":" + looseNumber(rating, r >> 4) + ",\"rating_5based\":" + looseNumber(five, r >> 6)
                + ",\"backdrop_path\":[],\"youtube_trailer\":null,\"episode_run_time\":\"45\",\"category_id\":"
                + (noCategory ? QByteArray("null") : quoted(category)) + ",\"category_ids\":[" + category
                + "],\"tmdb\":" + looseNumber(number(2000 + qint64(r % 90000)), r >> 48) + "}";
            break;
        }
        }
    }
    return out + "]";
}

QByteArray CatalogGenerator::vodInfo(qint64 streamId) const
{
    // Turns a stream id back into a movie index. Ids outside the generated range get "[]", which
    // carries no "info" object.
    const qint64 index = streamId - movieId(0);
    if (index < 0 || index >= size_.movies)
        return "[]";
    // This is the same draw as the movie's entry in streams, so the first two plot sentences, tmdb
    // id and container extension match the list. The plot here adds a third sentence.
    const quint64 r = random(index, 100 + int(Library::MOVIES));
    const QByteArray plot = QByteArray(pick(sentences, r >> 8)) + ' ' + pick(sentences, r >> 12) + ' '
        + pick(sentences, r >> 16);
    return "{\"info\":{\"name\":" + quoted(movieName(int(index)).toUtf8()) + ",\"plot\":" + quoted(plot)
        + ",\"tmdb_id\":" + quoted(number(1000 + qint64(r % 900000))) + ",\"movie_image\":"
        + quoted(artworkBase_ + "art/movie/" + number(streamId) + ".jpg") + ",\"duration_secs\":5400},"
        + "\"movie_data\":{\"stream_id\":" + number(streamId) + ",\"container_extension\":"
        + quoted(pick(extensions, r >> 14)) + "}}";
}

QByteArray CatalogGenerator::seriesInfo(qint64 id) const
{
    // Ids outside the generated series range get "[]".
    const qint64 index = id - seriesId(0);
    if (index < 0 || index >= size_.series)
        return "[]";
    const quint64 r = random(index, 100 + int(Library::SERIES));
    // Episodes are grouped in an object keyed by the season number as a string; "seasons" stays an
    // empty array.
    QByteArray episodes = "{";
    for (int season = 1; season <= size_.seasons; ++season) {
        if (season > 1)
            episodes += ',';
        episodes += quoted(number(season)) + ":[";
        for (int episode = 1; episode <= size_.episodesPerSeason; ++episode) {
            if (episode > 1)
                episodes += ',';
            // The id is seriesId * 1000 + season * 50 + episode. Series 500001, season 2, episode
            // 3 gives 500001103, and ids stay unique while seasons have fewer than 50 episodes.
            const qint64 episodeId = CatalogGenerator::episodeId(id, season, episode);
            // The dice 3 + episode % 2 is 3 or 4, so episode_num is always a bare number.
            episodes += "{\"id\":" + quoted(number(episodeId)) + ",\"episode_num\":" + looseNumber(number(episode), 3 + episode % 2)
                + ",\"title\":" + quoted(seriesName(int(index)).toUtf8() + " S" + number(season) + "E" + number(episode))
                + ",\"container_extension\":\"mp4\",\"season\":" + number(season) + ",\"info\":{\"plot\":"
                + quoted(pick(sentences, quint64(episodeId))) + ",\"movie_image\":"
                + quoted(artworkBase_ + "art/episode/" + number(episodeId) + ".jpg") + ",\"duration_secs\":2700}}";
        }
        episodes += ']';
    }
    episodes += '}';
    return "{\"seasons\":[],\"info\":{\"name\":" + quoted(seriesName(int(index)).toUtf8()) + ",\"plot\":"
        + quoted(QByteArray(pick(sentences, r >> 8)) + ' ' + pick(sentences, r >> 20)) + ",\"tmdb\":"
        + quoted(number(2000 + qint64(r % 90000))) + ",\"cover\":"
        + quoted(artworkBase_ + "art/series/" + number(id) + ".jpg") + "},\"episodes\":" + episodes + "}";
}

QByteArray CatalogGenerator::m3u(const QString& baseUrl, const QString& username, const QString& password) const
{
    // baseUrl is joined to paths with no separator added, so it should end with a slash.
    const QByteArray base = baseUrl.toUtf8();
    const QByteArray login = username.toUtf8() + '/' + password.toUtf8() + '/';
    // The url-tvg header points at the guide with the same credentials, and each stream URL embeds
    // username/password/ before the id.
    QByteArray out = "#EXTM3U url-tvg=\"" + base + "xmltv.php?username=" + username.toUtf8() + "&password="
        + password.toUtf8() + "\"\n";
    // Only channels and movies are listed; series never appear in the M3U.
    for (int i = 0; i < size_.channels; ++i) {
        const qint64 id = channelId(i);
        out += "#EXTINF:-1 tvg-id=\"ch" + number(id) + ".example\" tvg-name=\"" + channelName(i).toUtf8()
            + "\" tvg-logo=\"" + artworkBase_ + "art/channel/" + number(id) + ".png\" group-title=\"Live "
            + number(i % std::max(1, size_.categories) + 1) + "\"," + channelName(i).toUtf8() + "\n" + base + "live/" + login
            + number(id) + ".ts\n";
    }
    for (int i = 0; i < size_.movies; ++i) {
        const qint64 id = movieId(i);
        out += "#EXTINF:-1 tvg-name=\"" + movieName(i).toUtf8() + "\" tvg-logo=\"" + artworkBase_ + "art/movie/"
            + number(id) + ".jpg\" group-title=\"Movies " + number(i % std::max(1, size_.categories) + 1) + "\","
            + movieName(i).toUtf8() + "\n" + base + "movie/" + login + number(id) + ".mp4\n";
    }
    return out;
}

QByteArray CatalogGenerator::xmltv(qint64 nowMs) const
{
    const auto format = [](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
            + " +0000";
    };
    const qint64 hour = 3'600'000;
    // Rounds now down to the hour and steps back guideHoursBack hours. For example, 10:37 with 6
    // hours back starts at 04:00, and 30 hourly slots then end at 10:00 the next day.
    const qint64 firstHour = (nowMs / hour - size_.guideHoursBack) * hour;
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"sample\">\n";
    for (int i = 0; i < size_.channels; ++i) {
        const QByteArray id = "ch" + number(channelId(i)) + ".example";
        // Only ampersands are escaped in display names.
        out += "  <channel id=\"" + id + "\"><display-name>" + channelName(i).toUtf8().replace('&', "&amp;")
            + "</display-name></channel>\n";
    }
    for (int i = 0; i < size_.channels; ++i) {
        const QByteArray id = "ch" + number(channelId(i)) + ".example";
        for (int h = 0; h < size_.guideHoursBack + size_.guideHoursAhead; ++h) {
            const qint64 start = firstHour + h * hour;
            // i * 1000 + h gives each channel-hour its own index while there are fewer than 1000
            // hours; field 900 stays clear of the stream fields.
            const quint64 r = random(i * 1000 + h, 900);
            out += "  <programme start=\"" + format(start) + "\" stop=\"" + format(start + hour) + "\" channel=\"" + id
                + "\"><title>" + pick(words, r) + ' ' + pick(words, r >> 8) + "</title><desc>"
                + pick(sentences, r >> 16) + "</desc></programme>\n";
        }
    }
    return out + "</tv>\n";
}
