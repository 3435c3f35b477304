/*
 * Generates a synthetic catalog as the JSON bodies of six provider routes: live, movie and series
 * categories and streams. It also scripts a FakeProvider to answer each route with its body.
 * generate draws every random choice from one mt19937_64 with a fixed seed, in a fixed sequence,
 * so each run of the same build yields the same catalog. Adding, removing or reordering a draw
 * changes every value after it. bytes sums the six bodies and serves as the benchmark's input
 * size.
 */
#include "browse_catalog.h"

#include "support/fake/fake_provider.h"

#include <QString>
#include <random>

namespace {

// The "The " prefix on 35% of titles, and nouns such as "Man", "Mother", "Market" and "Moon", give
// a query beginning "the m" many matches.
const char* const englishAdjectives[] = {"Silent", "Crimson", "Midnight", "Golden", "Northern", "Broken", "Hidden",
                                         "Last", "Lost", "Wild", "Burning", "Frozen", "Secret", "Distant", "Quiet",
                                         "Dark", "Bright", "Forgotten", "Endless", "Little"};
const char* const englishNouns[] = {"River", "Harbor", "Mountain", "Garden", "Empire", "Mirror", "Station", "Kingdom",
                                    "Storm", "Letter", "Machine", "Promise", "Island", "Witness", "Road", "Moon",
                                    "Memory", "Frontier", "Orchard", "Signal", "Music", "Man", "Mother", "Market"};
// These are UTF-8 literals placed straight into QByteArray, so the bodies carry them as raw UTF-8
// bytes.
const char* const romance[] = {"La casa de papel", "El laberinto", "Les Misérables", "Le Dernier Métro",
                               "La vita è bella", "Der Himmel über Berlin", "Die Welle", "Cidade de Deus",
                               "El secreto de sus ojos", "Amélie", "La grande bellezza", "Das Boot",
                               "Los otros", "Le Havre", "Mar adentro", "Irrfahrt"};
const char* const cyrillic[] = {"Ночной дозор", "Брат", "Левиафан", "Сталкер", "Зеркало", "Солярис", "Летят журавли",
                                "Москва слезам не верит", "Иван Васильевич", "Морозко", "Ирония судьбы", "Метро"};
const char* const greek[] = {"Ο θίασος", "Το μπλε σπίτι", "Κυνόδοντας", "Ελπίδα", "Η αιωνιότητα και μια μέρα",
                             "Το βλέμμα του Οδυσσέα", "Αλπεις", "Θάλασσα"};
const char* const arabic[] = {"الطريق الطويل", "قصة المدينة", "باب الحديد", "المومياء", "الأرض", "ليلة القدر",
                              "صمت القصور", "عمارة يعقوبيان"};
const char* const japanese[] = {"七人の侍", "千と千尋の神隠し", "東京物語", "羅生門", "夜の港", "となりのトトロ",
                                "万引き家族", "生きる"};
const char* const channelWords[] = {"News", "Sport", "Kids", "Cinema", "Music", "Docu", "Travel", "Food", "Weather",
                                    "Comedy", "Drama", "History", "Science", "Nature", "Arena", "Prime"};
const char* const channelScripts[] = {"Россия", "Ελλάδα", "الجزيرة", "日本", "España", "France", "Deutschland",
                                      "Italia", "Türkiye", "Polska"};
const char* const categoryLabels[] = {"News", "Sports", "Kids", "Movies", "Music", "Documentary", "Drama",
                                      "Comedy", "Classics", "International", "Новинки", "Ελληνικά", "عربي", "アニメ"};

template <std::size_t N>
QByteArray pick(const char* const (&list)[N], std::mt19937_64& random)
{
    // E.g. a draw of 45 with 20 adjectives gives index 5, "Broken".
    return QByteArray(list[random() % N]);
}

QByteArray quoted(const QByteArray& text)
{
    // There is no escaping; none of the lists contains a quote or a backslash, so the output stays
    // valid JSON.
    return '"' + text + '"';
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// A title as catalogs carry them: mostly English, then other Latin scripts, Cyrillic, Greek, Arabic
// and Japanese; some with the year in brackets.
QByteArray titleName(std::mt19937_64& random, int year)
{
    QByteArray name;
    // The draw from 0 to 99 picks a form: below 35 "The Adj Noun", 35–49 "Noun of the Noun", 50–61
    // "Adj Noun", then 12 for the Latin-script titles, 10 Cyrillic, 5 Greek, 6 Arabic and 5
    // Japanese. E.g. 40 gives something like "Mirror of the Road".
    const int script = int(random() % 100);
    if (script < 35)
        name = "The " + pick(englishAdjectives, random) + ' ' + pick(englishNouns, random);
    else if (script < 50)
        name = pick(englishNouns, random) + " of the " + pick(englishNouns, random);
    else if (script < 62)
        name = pick(englishAdjectives, random) + ' ' + pick(englishNouns, random);
    else if (script < 74)
        name = pick(romance, random);
    else if (script < 84)
        name = pick(cyrillic, random);
    else if (script < 89)
        name = pick(greek, random);
    else if (script < 95)
        name = pick(arabic, random);
    else
        name = pick(japanese, random);
    // In one title out of four a number from 2 to 5 follows; e.g. a draw of 3 gives " 5".
    if (random() % 4 == 0)
        name += ' ' + number(2 + qint64(random() % 4));
    // In one title out of three the caller's year follows in brackets, so it agrees with the year
    // the movie or series carries.
    if (random() % 3 == 0)
        name += " (" + number(year) + ')';
    return name;
}

// Ids run from first to first + count - 1 and are written as strings; names are a label plus the
// 1-based position, e.g. "Drama 3".
QByteArray categoriesJson(int first, int count, std::mt19937_64& random)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += "{\"category_id\":" + quoted(number(first + i)) + ",\"category_name\":"
            + quoted(pick(categoryLabels, random) + ' ' + number(i + 1)) + ",\"parent_id\":0}";
    }
    return out + "]";
}

} // namespace

BrowseCatalog BrowseCatalog::generate()
{
    std::mt19937_64 random(20261214);
    BrowseCatalog catalog;
    // The movie categories start at largeMovieCategory, so that id is the first of them. Live ids
    // start at 1 and series ids at 2001.
    catalog.liveCategoriesJson = categoriesJson(1, liveCategories, random);
    catalog.movieCategoriesJson = categoriesJson(largeMovieCategory, movieCategories, random);
    catalog.seriesCategoriesJson = categoriesJson(2001, seriesCategories, random);

    QByteArray& live = catalog.liveStreamsJson;
    // The reserve is an estimate of bytes per entry, so the buffer seldom grows while it is
    // filled.
    live.reserve(channels * 260);
    live += '[';
    for (int i = 0; i < channels; ++i) {
        if (i)
            live += ',';
        // One channel out of five is named country plus word; the rest are word plus a number from
        // 1 to 400. All names end in " HD".
        const QByteArray name = random() % 5 == 0 ? pick(channelScripts, random) + ' ' + pick(channelWords, random)
                                                  : pick(channelWords, random) + ' ' + number(1 + qint64(random() % 400));
        live += "{\"num\":" + number(i + 1) + ",\"name\":" + quoted(name + " HD")
            + ",\"stream_type\":\"live\",\"stream_id\":" + number(i + 1)
            + ",\"stream_icon\":\"https://img.example.com/live/" + number(i + 1) + ".png\",\"epg_channel_id\":"
            + quoted("ch" + number(i + 1) + ".example") + ",\"added\":" + quoted(number(1'600'000'000 + i))
            + ",\"category_id\":" + quoted(number(1 + qint64(random() % liveCategories))) + "}";
    }
    live += ']';

    QByteArray& movies = catalog.movieStreamsJson;
    movies.reserve(BrowseCatalog::movies * 300);
    movies += '[';
    for (int i = 0; i < BrowseCatalog::movies; ++i) {
        if (i)
            movies += ',';
        // The year, 1950 to 2025, is drawn before the title so a bracketed year matches the "year"
        // field. The other movies draw an offset from 1 to movieCategories - 1 past the large id,
        // so they never land in it.
        const int year = 1950 + int(random() % 76);
        // every 36th movie is in the large category: 5 000 of them
        const qint64 category = i % 36 == 0 ? largeMovieCategory
                                            : largeMovieCategory + 1 + qint64(random() % (movieCategories - 1));
        // One movie out of ten has "year":null.
        const bool hasYear = random() % 10 != 0;
        // The rating is 1.0 to 9.9 to one decimal, e.g. a draw of 57 gives "6.7". Movie stream ids
        // start at 100001.
        movies += "{\"num\":" + number(i + 1) + ",\"name\":" + quoted(titleName(random, year))
            + ",\"stream_type\":\"movie\",\"stream_id\":" + number(100001 + i)
            + ",\"stream_icon\":\"https://img.example.com/movie/" + number(100001 + i) + ".jpg\",\"rating\":"
            + quoted(QByteArray::number(double(random() % 90) / 10.0 + 1.0, 'f', 1))
            + ",\"added\":" + quoted(number(1'500'000'000 + qint64(random() % 200'000'000)))
            + ",\"category_id\":" + quoted(number(category)) + ",\"container_extension\":\"mkv\",\"year\":"
            + (hasYear ? quoted(number(year)) : QByteArray("null")) + "}";
    }
    movies += ']';

    QByteArray& series = catalog.seriesJson;
    series.reserve(BrowseCatalog::series * 300);
    series += '[';
    for (int i = 0; i < BrowseCatalog::series; ++i) {
        if (i)
            series += ',';
        // Series years run from 1970 to 2025, and releaseDate is that year's "-05-01". Series ids
        // start at 500001.
        const int year = 1970 + int(random() % 56);
        series += "{\"num\":" + number(i + 1) + ",\"name\":" + quoted(titleName(random, year))
            + ",\"series_id\":" + number(500001 + i) + ",\"cover\":\"https://img.example.com/series/"
            + number(500001 + i) + ".jpg\",\"rating\":" + quoted(QByteArray::number(double(random() % 90) / 10.0 + 1.0, 'f', 1))
            + ",\"last_modified\":" + quoted(number(1'500'000'000 + qint64(random() % 200'000'000)))
            + ",\"releaseDate\":" + quoted(number(year) + "-05-01")
            + ",\"category_id\":" + quoted(number(2001 + qint64(random() % seriesCategories))) + "}";
    }
    series += ']';
    return catalog;
}

qint64 BrowseCatalog::bytes() const
{
    // The six bodies together, as a provider would send them.
    return liveCategoriesJson.size() + movieCategoriesJson.size() + seriesCategoriesJson.size()
        + liveStreamsJson.size() + movieStreamsJson.size() + seriesJson.size();
}

std::unique_ptr<FakeProvider> browseCatalogProvider(const BrowseCatalog& catalog)
{
    auto provider = std::make_unique<FakeProvider>();
    // Each action name is paired with the catalog member that answers it; any other route gets no
    // scripted reply here.
    const std::pair<const char*, const QByteArray*> routes[] = {
        {"get_live_categories", &catalog.liveCategoriesJson}, {"get_live_streams", &catalog.liveStreamsJson},
        {"get_vod_categories", &catalog.movieCategoriesJson}, {"get_vod_streams", &catalog.movieStreamsJson},
        {"get_series_categories", &catalog.seriesCategoriesJson}, {"get_series", &catalog.seriesJson}};
    for (const auto& [route, body] : routes) {
        ServerReply reply;
        // Every reply is sent as JSON with the whole body at once.
        reply.headers = {{"Content-Type", "application/json"}};
        reply.body = *body;
        provider->script(QLatin1String(route), reply);
    }
    return provider;
}
