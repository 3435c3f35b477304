/*
 * Tests for XtreamMapping, which turns provider JSON bodies into item rows, category rows, account
 * verdicts and detail records without any network. The helpers map titles for playlist "p1" with
 * only category "1" known, so any other category id lands in uncategorized. failureOf separates
 * the three outcomes the tables expect: a ProviderException's message, "format" for an
 * XtreamFormatError, and "" for success. Cases cover loosely typed values, fallbacks between
 * alternative field names, numbers beyond a double or 64 bits, invalid Unicode, duplicate entries,
 * and a list too large for memory read in a capped child process.
 */
#include "support/printers.h"

#include "data/providers/provider_errors.h"
#include "data/providers/xtream_client.h"
#include "data/providers/xtream_mapping.h"
#include "text/message_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <new>

namespace {

// Every id built in these tests therefore starts with "p1:".
const QString playlist = QStringLiteral("p1");

// The failure message of a mapping step: the provider's message, "format" for a wrong shape, or "".
template <class Step>
QString failureOf(Step step)
{
    try {
        step();
        return {};
    } catch (const ProviderException& error) {
        return error.message();
    } catch (const XtreamFormatError&) {
        return QStringLiteral("format");
    }
}

std::vector<ItemRow> titles(const QByteArray& body, Library library = Library::MOVIES)
{
    // Only category "1" is passed as known, so "9", null, " 1" or a missing category_id all map to
    // the uncategorized id.
    return XtreamMapping::titles(body, playlist, library,
                                 {XtreamMapping::categoryId(playlist, library, QStringLiteral("1"))});
}

ItemRow title(const QByteArray& object, Library library = Library::MOVIES)
{
    // One object wrapped in a one-element list; an empty ItemRow comes back if nothing mapped, so
    // checks fail instead of crashing.
    const auto rows = titles("[" + object + "]", library);
    return rows.empty() ? ItemRow{} : rows.front();
}

} // namespace

TEST(XtreamMapping, TitleFieldsFromLooselyTypedJson)
{
    const QString uncategorized = "p1:MOVIES:category:uncategorized";
    const struct {
        const char* json;
        std::function<void(const ItemRow&)> check;
    } cases[] = {
        {R"({"stream_id":5,"name":"A","category_id":"1"})", [](const ItemRow& r) {
             // The item id uses the content kind (MOVIE) while the category id uses the library
             // (MOVIES).
             EXPECT_EQ(r.id, "p1:MOVIE:5");
             EXPECT_EQ(r.remoteId, "5");
             EXPECT_EQ(r.categoryId, "p1:MOVIES:category:1");
             EXPECT_EQ(r.kind, ContentKind::MOVIE);
             // mp4 is the extension when container_extension is missing.
             EXPECT_EQ(r.extension, "mp4");
             EXPECT_EQ(r.description, "");
             EXPECT_EQ(r.subtitle, "");
             EXPECT_EQ(r.parentId, std::nullopt);
             EXPECT_EQ(r.epgChannelId, std::nullopt);
         }},
        {R"({"stream_id":"5","name":"A","category_id":1})", [](const ItemRow& r) {
             // A string id and a numeric category give the same row as the reverse.
             EXPECT_EQ(r.id, "p1:MOVIE:5");
             EXPECT_EQ(r.categoryId, "p1:MOVIES:category:1");
         }},
        {R"({"stream_id":5.0,"name":123,"category_id":"9"})", [&](const ItemRow& r) {
             // 5.0 becomes "5", the number 123 becomes the title text, and the unknown category 9
             // falls back to uncategorized.
             EXPECT_EQ(r.remoteId, "5");
             EXPECT_EQ(r.title, "123");
             EXPECT_EQ(r.categoryId, uncategorized);
         }},
        {R"({"stream_id":7.5,"name":true,"category_id":null})", [&](const ItemRow& r) {
             // A fractional id keeps its fraction as text, "7.5".
             EXPECT_EQ(r.remoteId, "7.5");
             EXPECT_EQ(r.title, "true");
             EXPECT_EQ(r.categoryId, uncategorized);
         }},
        {R"({"stream_id":1,"name":" Ночь ","plot":null,"container_extension":"mkv","stream_icon":"https://i.example/a.jpg?token=z"})",
         [](const ItemRow& r) {
             EXPECT_EQ(r.title, " Ночь ") << "titles are kept as sent";
             EXPECT_EQ(r.description, "");
             EXPECT_EQ(r.extension, "mkv");
             // An icon URL with a query string is not kept as artwork.
             EXPECT_EQ(r.artworkUrl, std::nullopt);
         }},
        {R"({"stream_id":1,"name":"夜の港","plot":"  x  ","stream_icon":"https://i.example/a.jpg","container_extension":""})",
         [](const ItemRow& r) {
             EXPECT_EQ(r.title, "夜の港");
             EXPECT_EQ(r.description, "  x  ");
             EXPECT_EQ(r.artworkUrl, "https://i.example/a.jpg");
             // An empty container_extension falls back to mp4 like a missing one.
             EXPECT_EQ(r.extension, "mp4");
         }},
        {R"({"stream_id":1,"name":"A","tmdb":"0","tmdb_id":"55"})", [](const ItemRow& r) { EXPECT_EQ(r.tmdbId, std::nullopt); }},
        {R"({"stream_id":1,"name":"A","tmdb":"abc"})", [](const ItemRow& r) { EXPECT_EQ(r.tmdbId, std::nullopt); }},
        {R"({"stream_id":1,"name":"A","tmdb":"1234567890"})", [](const ItemRow& r) { EXPECT_EQ(r.tmdbId, std::nullopt); }},
        {R"({"stream_id":1,"name":"A","tmdb":42})", [](const ItemRow& r) { EXPECT_EQ(r.tmdbId, 42); }},
        {R"({"stream_id":1,"name":"A","tmdb":null,"tmdb_id":"77"})", [](const ItemRow& r) { EXPECT_EQ(r.tmdbId, 77); }},
        {R"({"stream_id":1,"name":"A","genre":"  Drama  ","cast":"   ","actors":"B, C","director":null})",
         [](const ItemRow& r) {
             // Genre is trimmed, a blank cast gives way to actors, and a null director stays
             // absent.
             EXPECT_EQ(r.genre, "Drama");
             EXPECT_EQ(r.cast, "B, C");
             EXPECT_EQ(r.director, std::nullopt);
         }},
        {R"({"stream_id":1,"name":"A","added":"1700000000","releaseDate":"2019-05-01","rating":"7.5"})",
         [](const ItemRow& r) {
             EXPECT_EQ(r.added, 1700000000);
             EXPECT_EQ(r.year, 2019);
             // A string rating of 7.5 is used as is.
             EXPECT_EQ(r.rating, 7.5);
         }},
        {R"x({"stream_id":1,"name":"A (2012)","last_modified":1600000000,"year":"0","release_date":null,"rating":"0","rating_5based":4.5})x",
         [](const ItemRow& r) {
             EXPECT_EQ(r.added, 1600000000);
             // Year 0 counts as absent, so the year is read from "(2012)" in the title; rating "0"
             // gives way to rating_5based, 4.5 × 2 = 9.0.
             EXPECT_EQ(r.year, 2012);
             EXPECT_EQ(r.rating, 9.0);
         }},
        {R"({"stream_id":1,"name":"A","added":"abc","releasedate":"2001","rating":"11"})", [](const ItemRow& r) {
             // An unparseable added date is dropped, and a rating of 11 is out of range and
             // dropped.
             EXPECT_EQ(r.added, std::nullopt);
             EXPECT_EQ(r.year, 2001);
             EXPECT_EQ(r.rating, std::nullopt);
         }},
        {R"({"stream_id":1,"name":"A","added":" ","last_modified":"1600000000","releaseDate":"\u3000","release_date":" 1999-02","rating":8.7,"rating_5based":4.35})",
         [](const ItemRow& r) {
             EXPECT_EQ(r.added, 1600000000) << "a blank field gives way to the next";
             // " 1999-02" is trimmed before the year is read, and the blank ideographic-space
             // releaseDate gave way to release_date.
             EXPECT_EQ(r.year, 1999);
             // A valid rating is taken before rating_5based.
             EXPECT_EQ(r.rating, 8.7);
         }},
        {R"({"stream_id":1,"name":"A","added":1.7e9,"year":2015.5,"rating":"x","rating_5based":"4.25","tmdb":" 42 "})",
         [](const ItemRow& r) {
             // 1.7e9 reads as 1700000000, year 2015.5 truncates to 2015, rating "x" gives way to
             // 4.25 × 2 = 8.5, and tmdb " 42 " is trimmed.
             EXPECT_EQ(r.added, 1700000000);
             EXPECT_EQ(r.year, 2015);
             EXPECT_EQ(r.rating, 8.5);
             EXPECT_EQ(r.tmdbId, 42);
         }},
        {R"({"stream_id":-12345678901234,"name":"A","rating":1e1,"rating_5based":3})", [](const ItemRow& r) {
             EXPECT_EQ(r.remoteId, "-12345678901234");
             EXPECT_EQ(r.id, "p1:MOVIE:-12345678901234");
             // 1e1 = 10 is accepted, so 10 lies inside the rating range.
             EXPECT_EQ(r.rating, 10.0);
         }},
        {R"({"stream_id":1,"name":"a\ud800b","plot":"\udc00\ud800 \ud83d\ude00\ud800\u0041"})", [](const ItemRow& r) {
             EXPECT_EQ(r.title, QStringLiteral("a\uFFFDb")) << "a lone surrogate reads as U+FFFD";
             EXPECT_EQ(r.description, QStringLiteral("\uFFFD\uFFFD \U0001F600\uFFFDA")) << "reversed, paired, unpaired";
         }},
        {R"({"stream_id":1,"name":"q\"1e400\\","plot":"\\ud800"})", [](const ItemRow& r) {
             EXPECT_EQ(r.title, R"(q"1e400\)") << "numbers inside strings are left alone";
             // The JSON escape is decoded once, leaving the six literal characters, which are not
             // read as a second escape.
             EXPECT_EQ(r.description, R"(\ud800)");
         }},
        {R"({"stream_id":123456789012345678901234567890,"name":1e400,"rating":1e400,"added":-99999999999999999999,"tmdb":18446744073709551616})",
         [](const ItemRow& r) {
             EXPECT_EQ(r.remoteId, "123456789012345678901234567890") << "an id beyond 64 bits keeps its digits";
             EXPECT_EQ(r.id, "p1:MOVIE:123456789012345678901234567890");
             EXPECT_EQ(r.title, "1e400") << "a number beyond a double reads as its text";
             EXPECT_EQ(r.rating, std::nullopt);
             EXPECT_EQ(r.added, std::nullopt);
             EXPECT_EQ(r.tmdbId, std::nullopt);
         }},
        {R"({"stream_id":-123456789012345678901234567890,"name":1e-400,"year":1E+400,"rating":-1e400,"rating_5based":4})",
         [](const ItemRow& r) {
             EXPECT_EQ(r.remoteId, "-123456789012345678901234567890");
             // 1e-400 underflows to 0, year 1E+400 is out of range, and rating -1e400 gives way to
             // 4 × 2 = 8.0.
             EXPECT_EQ(r.title, "0") << "a number too small for a double is zero, as before";
             EXPECT_EQ(r.year, std::nullopt);
             EXPECT_EQ(r.rating, 8.0) << "an out-of-range rating gives way to the next";
         }},
        {R"({"stream_id":1,"name":"A","name":"B","stream_id":2})", [](const ItemRow& r) {
             EXPECT_EQ(r.title, "B") << "a key sent twice keeps its last value";
             EXPECT_EQ(r.remoteId, "2");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case maps one object through title(); SCOPED_TRACE prints the JSON on failure.
        c.check(title(c.json));
    }
}

TEST(XtreamMapping, LibrarySpecificFields)
{
    const auto live = title(R"({"stream_id":3,"name":"News","epg_channel_id":"news.example","container_extension":"mkv","stream_icon":"http://i.example/n.png","rating":"8","tmdb":"5","genre":"x","added":"1500000000"})",
                            Library::LIVE);
    EXPECT_EQ(live.id, "p1:LIVE:3");
    EXPECT_EQ(live.kind, ContentKind::LIVE);
    EXPECT_EQ(live.library, Library::LIVE);
    // Live items always get "ts", whatever container_extension says.
    EXPECT_EQ(live.extension, "ts");
    EXPECT_EQ(live.epgChannelId, "news.example");
    EXPECT_EQ(live.artworkUrl, "http://i.example/n.png");
    EXPECT_EQ(live.added, 1500000000) << "date added applies to every library";
    // Rating, TMDB id and genre are not kept for live items, even when sent.
    EXPECT_EQ(live.rating, std::nullopt);
    EXPECT_EQ(live.tmdbId, std::nullopt);
    EXPECT_EQ(live.genre, std::nullopt);

    const auto series = title(R"({"series_id":"77","stream_id":"1","name":"Show","cover":"https://i.example/c.jpg","stream_icon":"https://i.example/x.jpg","cast":"D","epg_channel_id":"x"})",
                              Library::SERIES);
    // Series rows take their id from series_id, not stream_id.
    EXPECT_EQ(series.id, "p1:SERIES:77");
    EXPECT_EQ(series.remoteId, "77");
    EXPECT_EQ(series.kind, ContentKind::SERIES);
    // cover is preferred over stream_icon for series artwork.
    EXPECT_EQ(series.artworkUrl, "https://i.example/c.jpg");
    EXPECT_EQ(series.cast, "D");
    // EPG channel ids are dropped outside the live library; without a category_id the series is
    // uncategorized.
    EXPECT_EQ(series.epgChannelId, std::nullopt);
    EXPECT_EQ(series.categoryId, "p1:SERIES:category:uncategorized");

    const QString longText(400, QChar(u'ж'));
    const auto cut = title(QByteArray(R"({"stream_id":1,"name":"A","director":")") + longText.toUtf8() + "\"}");
    // 400 two-byte characters are cut to 300 characters, so the cap counts characters, not UTF-8
    // bytes.
    EXPECT_EQ(cut.director, longText.left(300));
}

TEST(XtreamMapping, MalformedListsAndMissingFields)
{
    const struct {
        QByteArray body;
        QString failure;
    } cases[] = {
        {R"([{"name":"no id"}])", S().errIncompleteCatalog},
        {R"([{"stream_id":null,"name":"x"}])", S().errIncompleteCatalog},
        {R"([{"stream_id":{},"name":"x"}])", S().errIncompleteCatalog},
        {R"([{"stream_id":1}])", S().errIncompleteCatalog},
        {R"([{"stream_id":1,"name":"  "}])", S().errIncompleteCatalog},
        {R"([{"stream_id":" \t","name":"x"}])", S().errIncompleteCatalog},
        {R"([{"stream_id":"\u3000","name":"x"}])", S().errIncompleteCatalog},
        {R"([{"stream_id":1,"name":"ok"},{"stream_id":2}])", S().errIncompleteCatalog},
        {R"([{"stream_id":1,"name":"ok"},null])", "format"},
        {R"([1])", "format"},
        {R"({"stream_id":1,"name":"x"})", "format"},
        {R"([{"stream_id":1,"name":"x"})", "format"},
        {"", "format"},
        {"<html><body>Service unavailable</body></html>", "format"},
        {"null", "format"},
        {"[]", ""},
        {"\xEF\xBB\xBF[{\"stream_id\":1,\"name\":\"x\"}]", ""},
        {"\xEF\xBB\xBF", "format"},
        {R"([{"stream_id":1e400,"name":"x"})", "format"},
        {R"([{"stream_id":01,"name":"x"}])", "format"},
        {R"([{"stream_id":1,"name":"\ud800}])", "format"},
        {"[{\"stream_id\":1,\"name\":\"caf\xe9\"}]", ""},
    };
    // A missing, null, object or blank id, or a missing or blank name, fails the whole list with
    // errIncompleteCatalog, even after a good item; bodies that are not a list of objects fail as
    // "format"; a leading byte order mark is skipped.
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { titles(c.body); }), c.failure) << c.body.toStdString();
    // A stray 0xE9 byte is not valid UTF-8; the list is still accepted and the byte becomes
    // U+FFFD.
    EXPECT_EQ(title("{\"stream_id\":1,\"name\":\"caf\xe9\"}").title, QStringLiteral("caf\uFFFD"))
        << "malformed UTF-8 reads as U+FFFD";
}

TEST(XtreamMapping, RepeatedValuesKeepTheirOwnForm)
{
    const auto rows = titles(R"([{"stream_id":1,"name":"A","category_id":"1","container_extension":"mkv","genre":" Drama "},
        {"stream_id":2,"name":"B","category_id":1,"container_extension":"mkv","genre":" Drama "},
        {"stream_id":3,"name":"C","category_id":" 1","container_extension":" ","genre":"  "},
        {"stream_id":4,"name":"D","category_id":"1","container_extension":"\u00e9","genre":"Drama"}])");
    ASSERT_EQ(rows.size(), 4u);
    const QString known = "p1:MOVIES:category:1";
    const QString uncategorized = "p1:MOVIES:category:uncategorized";
    // " 1" with a space does not match category "1", while the number 1 does.
    const std::array<QString, 4> categories{known, known, uncategorized, known};
    // A blank extension falls back to mp4; any other text, even a non-ASCII letter, is kept.
    const std::array<QString, 4> extensions{"mkv", "mkv", "mp4", "\u00e9"};
    // Genre is trimmed per row, and a blank genre is absent.
    const std::array<std::optional<QString>, 4> genres{"Drama", "Drama", std::nullopt, "Drama"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].categoryId, categories[i]) << i;
        EXPECT_EQ(rows[i].extension, extensions[i]) << i;
        EXPECT_EQ(rows[i].genre, genres[i]) << i;
    }
}

TEST(XtreamMapping, DuplicatesKeepTheFirstAtItsPosition)
{
    const auto rows = titles(R"([{"stream_id":1,"name":"A"},{"stream_id":2,"name":"B"},{"stream_id":"1","name":"C"},{"stream_id":3,"name":"D"}])");
    // "1" as text duplicates the number 1, so "C" is dropped.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].title, "A");
    EXPECT_EQ(rows[1].sortOrder, 1);
    EXPECT_EQ(rows[2].title, "D");
    // sortOrder is the item's index in the body: "D" was fourth, so 3.
    EXPECT_EQ(rows[2].sortOrder, 3) << "positions are not renumbered";

    const auto categories = XtreamMapping::categories(
        R"([{"category_id":"1","category_name":"News"},{"category_id":1,"category_name":"Again"},{"category_id":"2","category_name":"Кино"}])",
        playlist, Library::LIVE);
    // Categories drop duplicates the same way; the first keeps its name and "Кино" keeps index 2.
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0], (CategoryRow{"p1:LIVE:category:1", playlist, "News", Library::LIVE, 0}));
    EXPECT_EQ(categories[1], (CategoryRow{"p1:LIVE:category:2", playlist, "Кино", Library::LIVE, 2}));
    const auto wide = XtreamMapping::categories(R"([{"category_id":123456789012345678901234567890,"category_name":2e308}])",
                                                playlist, Library::LIVE);
    ASSERT_EQ(wide.size(), 1u);
    // A category id beyond 64 bits keeps its digits, and a name beyond a double reads as its text.
    EXPECT_EQ(wide[0], (CategoryRow{"p1:LIVE:category:123456789012345678901234567890", playlist, "2e308", Library::LIVE, 0}));
    // A category without an id or a usable name fails the whole list.
    for (const QByteArray body : {R"([{"category_name":"x"}])", R"([{"category_id":"1"}])", R"([{"category_id":"1","category_name":null}])"})
        EXPECT_EQ(failureOf([&] { XtreamMapping::categories(body, playlist, Library::LIVE); }), S().errIncompleteCatalog);
    // An object instead of a list is a format error.
    EXPECT_EQ(failureOf([&] { XtreamMapping::categories(R"({"1":"News"})", playlist, Library::LIVE); }), "format");
}

TEST(XtreamMapping, UncategorizedIsAddedOnceAfterTheLastCategoryWhenNeeded)
{
    const std::vector<CategoryRow> categories{{"p1:MOVIES:category:1", playlist, "A", Library::MOVIES, 0},
                                              {"p1:MOVIES:category:3", playlist, "B", Library::MOVIES, 4}};
    const auto items = titles(R"([{"stream_id":1,"name":"A","category_id":"1"},{"stream_id":2,"name":"B","category_id":"7"},{"stream_id":3,"name":"C"}])");
    const auto snapshot = XtreamMapping::snapshot(playlist, Library::MOVIES, categories, items);
    ASSERT_EQ(snapshot.categories.size(), 3u);
    // Items 2 and 3 have no known category, so uncategorized is appended once, after the last: 4 +
    // 1 = 5.
    EXPECT_EQ(snapshot.categories[2],
              (CategoryRow{"p1:MOVIES:category:uncategorized", playlist, "Uncategorized", Library::MOVIES, 5}));
    // With no categories, uncategorized starts at sortOrder 0.
    EXPECT_EQ(XtreamMapping::snapshot(playlist, Library::MOVIES, {}, items).categories.front().sortOrder, 0);

    const auto placed = titles(R"([{"stream_id":1,"name":"A","category_id":"1"}])");
    // When every item has a known category, nothing is appended.
    EXPECT_EQ(XtreamMapping::snapshot(playlist, Library::MOVIES, categories, placed).categories.size(), 2u);
}

TEST(XtreamMapping, AccountAnswers)
{
    const struct {
        QByteArray body;
        QString failure;
    } cases[] = {
        {R"({"user_info":{"auth":1,"status":"Active"}})", ""},
        {R"({"user_info":{"auth":"1","status":"active"}})", ""},
        {"\xEF\xBB\xBF{\"user_info\":{\"auth\":1,\"status\":\"Active\",\"exp_date\":1e999}}", ""},
        {R"({"user_info":{"auth":true,"status":"ACTIVE"}})", ""},
        {R"({"user_info":{"auth":0,"status":"Active"}})", S().errInactiveAccount},
        {R"({"user_info":{"auth":1,"status":"Expired"}})", S().errInactiveAccount},
        {R"({"user_info":{"auth":1}})", S().errInactiveAccount},
        {R"({"user_info":[]})", S().errNotXtream},
        {R"({"user_info":null})", S().errNotXtream},
        {R"({"server_info":{}})", S().errNotXtream},
        {R"([{"user_info":{}}])", "format"},
        {"<html>Login</html>", "format"},
        {"", "format"},
    };
    // auth accepts 1, "1" or true; the status match ignores case; a missing or other status is
    // inactive; a missing or non-object user_info is errNotXtream; a body that is not an object is
    // "format".
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { XtreamMapping::checkAccount(c.body); }), c.failure) << c.body.toStdString();
}

TEST(XtreamMapping, MovieAndSeriesDetails)
{
    ItemRow movie;
    movie.id = "p1:MOVIE:5";
    movie.kind = ContentKind::MOVIE;
    movie.description = "stored";
    const struct {
        QByteArray body;
        QString description;
        std::optional<qint64> tmdb;
    } movies[] = {
        {R"({"info":{"plot":"P","description":"D","tmdb_id":"12"}})", "P", 12},
        {R"({"info":{"plot":"","description":"D","tmdb_id":"x","tmdb":7}})", "D", 7},
        {R"({"info":{"tmdb_id":"0"}})", "stored", std::nullopt},
        {R"({"info":{"tmdb_id":-3}})", "stored", std::nullopt},
    };
    for (const auto& c : movies) {
        // plot wins over description, an empty plot gives way to description, and an invalid
        // tmdb_id gives way to tmdb; with neither, the stored description stays.
        const auto details = XtreamMapping::details(c.body, movie);
        EXPECT_EQ(details.description, c.description) << c.body.toStdString();
        // tmdb ids "0" and -3 are rejected, not kept.
        EXPECT_EQ(details.tmdbId, c.tmdb) << c.body.toStdString();
        EXPECT_FALSE(details.episodes) << "a movie leaves stored episodes alone";
    }
    for (const QByteArray body : {R"([])", R"({"info":[]})", R"({"info":null})", R"({"movie_data":{}})"})
        EXPECT_EQ(failureOf([&] { XtreamMapping::details(body, movie); }), S().errNoDetails) << body.toStdString();
    // A body cut off mid-object is a format error.
    EXPECT_EQ(failureOf([&] { XtreamMapping::details("{\"info\":", movie); }), "format");

    ItemRow series;
    series.id = "p1:SERIES:77";
    series.playlistId = "p1";
    series.categoryId = "p1:SERIES:category:4";
    series.kind = ContentKind::SERIES;
    series.library = Library::SERIES;
    const auto details = XtreamMapping::details(
        R"({"info":{"plot":"S"},"episodes":{"2":[{"id":"900","title":"Two-three","episode_num":"3","container_extension":"mkv","info":{"plot":"E","movie_image":"https://i.example/e.jpg"}}],
            "S2":[{"id":901,"title":"Odd","episode_num":1,"info":[]}],"1":[{"id":"902","title":"First","episode_num":"x"}],
            "%1 %2":[{"id":99999999999999999999999,"title":"Odd key","episode_num":7e400}]}})",
        series);
    ASSERT_TRUE(details.episodes);
    ASSERT_EQ(details.episodes->size(), 4u);
    const auto& first = details.episodes->at(0);
    EXPECT_EQ(first.id, "p1:EPISODE:900");
    EXPECT_EQ(first.remoteId, "900");
    EXPECT_EQ(first.kind, ContentKind::EPISODE);
    EXPECT_EQ(first.library, Library::SERIES);
    EXPECT_EQ(first.categoryId, series.categoryId);
    EXPECT_EQ(first.parentId, series.id);
    // sortOrder is season × 10000 + episode: 2 × 10000 + 3 = 20003.
    EXPECT_EQ(first.sortOrder, 20003);
    // The subtitle uses the season key and episode number as sent.
    EXPECT_EQ(first.subtitle, QStringLiteral("Season 2 · Episode 3"));
    EXPECT_EQ(first.description, "E");
    EXPECT_EQ(first.artworkUrl, "https://i.example/e.jpg");
    EXPECT_EQ(first.extension, "mkv");
    // A non-numeric season key counts as season 0: 0 × 10000 + 1 = 1.
    EXPECT_EQ(details.episodes->at(1).sortOrder, 1) << "season key S2 counts as season 0";
    EXPECT_EQ(details.episodes->at(1).subtitle, QStringLiteral("Season S2 · Episode 1"));
    // A missing extension gives mp4, and info sent as an array is tolerated.
    EXPECT_EQ(details.episodes->at(1).extension, "mp4");
    // Season "1" follows season "2" because episodes keep the body's order; episode "x" reads as
    // 0, so 10000.
    EXPECT_EQ(details.episodes->at(2).sortOrder, 10000) << "seasons keep the order the provider sent";
    // "%1 %2" appears literally, and episode 7e400 reads as 0.
    EXPECT_EQ(details.episodes->at(3).subtitle, QStringLiteral("Season %1 %2 · Episode 0")) << "provider text is not a format";
    EXPECT_EQ(details.episodes->at(3).remoteId, "99999999999999999999999");

    // An episode listed again keeps its first place: ids stay unique within the series.
    const struct {
        QByteArray body;
        QStringList titles;
    } repeated[] = {
        {R"({"info":{},"episodes":{"1":[{"id":"5","title":"A"},{"id":"5","title":"B"},{"id":"6","title":"C"}]}})", {"A", "C"}},
        {R"({"info":{},"episodes":{"1":[{"id":"5","title":"A"}],"2":[{"id":5,"title":"B"},{"id":"7","title":"D"}]}})", {"A", "D"}},
        {R"({"info":{},"episodes":{"2":[{"id":"500002052","title":"S2"}],"1":[{"id":"500002052","title":"S1"}]}})", {"S2"}},
    };
    for (const auto& c : repeated) {
        const auto found = XtreamMapping::details(c.body, series);
        ASSERT_TRUE(found.episodes) << c.body.toStdString();
        QStringList titles;
        for (const auto& episode : *found.episodes)
            titles << episode.title;
        // A repeated id keeps its first occurrence, across seasons too, even when season "2" was
        // sent before "1".
        EXPECT_EQ(titles, c.titles) << c.body.toStdString();
    }

    const struct {
        QByteArray body;
        QString failure;
    } broken[] = {
        {R"({"info":{}})", S().errNoEpisodes},
        {R"({"info":{},"episodes":null})", S().errNoEpisodes},
        {R"({"info":{},"episodes":{"1":[{"id":"1"}]}})", S().errIncompleteCatalog},
        {R"({"info":{},"episodes":{"1":[{"title":"x"}]}})", S().errIncompleteCatalog},
        {R"({"info":{},"episodes":[[{"id":"1","title":"x"}]]})", "format"},
        {R"({"info":{},"episodes":{"1":{"id":"1","title":"x"}}})", "format"},
        {R"({"info":{},"episodes":{"1":[null]}})", "format"},
    };
    for (const auto& c : broken)
        EXPECT_EQ(failureOf([&] { XtreamMapping::details(c.body, series); }), c.failure) << c.body.toStdString();
}

TEST(XtreamMapping, IntegerTexts)
{
    const struct {
        std::optional<QString> text;
        std::optional<int> value;
    } cases[] = {{std::nullopt, std::nullopt}, {"3", 3},          {" -7 ", -7},       {"+8", 8},
                 {"2147483647", 2147483647},   {"2147483648", std::nullopt},          {"1.0", std::nullopt},
                 {"S2", std::nullopt},         {"", std::nullopt}, {"٣", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(XtreamMapping::toInt(c.text), c.value) << c.text.value_or("null").toStdString();
}

// Reading a list costs several times its size; a list the process cannot hold must end as a size
// failure (std::bad_alloc), which the import reports as such, never as a malformed body. Runs in a
// child with its address space capped a little above what it already uses.
[[noreturn]] void readWithLittleMemoryLeft(const QByteArray& body)
{
    long pages = 0;
    // The first field of /proc/self/statm is the process's total virtual size in pages; if it
    // cannot be read, pages stays 0.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    // Cap = current size in bytes + 128 << 20 (134,217,728) bytes; with pages at 0 the cap is just
    // those 128 MiB.
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (128u << 20);
    const rlimit limit{cap, cap};
    // RLIMIT_AS limits the whole address space, so allocations beyond the cap fail and surface as
    // std::bad_alloc.
    setrlimit(RLIMIT_AS, &limit);
    try {
        titles(body);
        // Fitting in memory also exits 0; only a format error (1) or another exception (2) fails.
        // _Exit skips destructors and handlers, leaving the exit code as the only verdict.
        std::_Exit(0);
    } catch (const std::bad_alloc&) {
        std::_Exit(0);
    } catch (const XtreamFormatError&) {
        std::_Exit(1);
    } catch (...) {
        std::_Exit(2);
    }
}

TEST(XtreamMappingDeathTest, AListTooLargeToReadIsNotCalledMalformed)
{
    QByteArray body("[");
    // About 24 MiB of small title objects, each followed by a comma.
    for (int i = 0; body.size() < 24 * 1024 * 1024; ++i)
        body.append(R"({"stream_id":)").append(QByteArray::number(i)).append(R"(,"name":"Title"},)");
    // The trailing comma becomes the closing bracket, so the body is well-formed JSON.
    body.back() = ']';
    // EXPECT_EXIT runs the read in a child, so the memory cap never reaches the test process; the
    // empty pattern accepts any stderr.
    EXPECT_EXIT(readWithLittleMemoryLeft(body), testing::ExitedWithCode(0), "");
}
