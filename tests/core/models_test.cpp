/*
 * Tests the catalog vocabulary and helpers: parsing of kind, library and playlist type names;
 * per-library request actions and labels; Java-style string hashing; resume rules;
 * control-character checks; random ids; text comparison; and catalog ids. The last test converts a
 * stored item row into a catalog item.
 */
#include "core/errors.h"
#include "core/models.h"
#include "data/storage/rows.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

// Unknown names do not fail. Content kinds fall back to MOVIE and libraries to LIVE, so "movies"
// is not read as MOVIES. The loop checks that each kind's own name reads back as that kind.
TEST(CatalogVocabulary, EnumerationsReadOnlyTheirExactNames)
{
    EXPECT_EQ(contentKindFrom("movie"), ContentKind::MOVIE);
    EXPECT_EQ(contentKindFrom("LIVE"), ContentKind::LIVE);
    EXPECT_EQ(contentKindFrom("EPISODE"), ContentKind::EPISODE);
    EXPECT_EQ(contentKindFrom(""), ContentKind::MOVIE);
    EXPECT_EQ(libraryFrom("SERIES"), Library::SERIES);
    EXPECT_EQ(libraryFrom("x"), Library::LIVE);
    EXPECT_EQ(libraryFrom("movies"), Library::LIVE);
    for (auto kind : allContentKinds)
        EXPECT_EQ(contentKindFrom(name(kind)), kind);
}

// A missing code means xtream, and only the exact lowercase codes map to the file and URL types.
// xtream writes no code at all, so it round-trips through the missing value.
TEST(CatalogVocabulary, PlaylistTypeCodes)
{
    EXPECT_EQ(playlistTypeOf(std::nullopt), PlaylistType::xtream);
    EXPECT_EQ(playlistTypeOf(QString("xtream")), PlaylistType::xtream);
    EXPECT_EQ(playlistTypeOf(QString("m3u-file")), PlaylistType::m3uFile);
    EXPECT_EQ(playlistTypeOf(QString("m3u-url")), PlaylistType::m3uUrl);
    EXPECT_EQ(playlistTypeOf(QString("M3U-URL")), PlaylistType::xtream);
    EXPECT_EQ(playlistTypeCode(PlaylistType::xtream), std::nullopt);
}

// Each library carries the request action names used for its categories and titles, the content
// kind of its titles, and a long and short label.
TEST(CatalogVocabulary, LibraryInfo)
{
    const auto& movies = LibraryInfo::of(Library::MOVIES);
    EXPECT_EQ(movies.categoriesAction, "get_vod_categories");
    EXPECT_EQ(movies.titlesAction, "get_vod_streams");
    EXPECT_EQ(movies.kind, ContentKind::MOVIE);
    EXPECT_EQ(LibraryInfo::of(Library::SERIES).titlesAction, "get_series");
    EXPECT_EQ(LibraryInfo::of(Library::LIVE).label, "Live TV");
    EXPECT_EQ(LibraryInfo::of(Library::LIVE).shortLabel, "Live");
}

// The result is h = 31·h + c over the characters, wrapping at 32 bits. For "abc": 97·961 + 98·31 +
// 99 = 96354.
TEST(CatalogHelpers, JavaHashCode)
{
    const std::pair<QString, qint32> cases[] = {
        {"abc", 96354}, {"LIVE", 2337004}, {"MOVIES", -2014930109}, {"SERIES", -1852509577}, {"", 0},
        // overflow wraps like Java's int
        {"polygenelubricants", std::numeric_limits<qint32>::min()},
    };
    for (const auto& [text, hash] : cases)
        EXPECT_EQ(javaHashCode(text), hash) << text.toStdString();
}

// The cases show the following rules. A movie resumes from 30000 up to 94999 of 100000, but not at
// 95000. A zero duration does not block resuming. Live and series items never resume, and neither
// does an episode whose position is past its duration.
TEST(CatalogHelpers, CanResumeAndFraction)
{
    struct Case {
        ContentKind kind;
        qint64 position, duration;
        bool resumable;
    };
    const Case cases[] = {
        {ContentKind::MOVIE, 29999, 100000, false}, {ContentKind::MOVIE, 30000, 0, true},
        {ContentKind::MOVIE, 95000, 100000, false}, {ContentKind::MOVIE, 94999, 100000, true},
        {ContentKind::EPISODE, 40000, 100000, true}, {ContentKind::LIVE, 50000, 100000, false},
        {ContentKind::SERIES, 50000, 100000, false}, {ContentKind::EPISODE, 200000, 1, false},
    };
    for (const auto& c : cases) {
        PlaybackProgress p{"p", "l", "c", c.kind, c.position, c.duration, 0};
        EXPECT_EQ(p.canResume(), c.resumable) << name(c.kind).toStdString() << " " << c.position << "/" << c.duration;
    }
    // The watched fraction is capped at 1.0 when the position passes the duration, and it is 0
    // when the duration is 0. For example, 25 of 100 gives 0.25.
    EXPECT_DOUBLE_EQ((PlaybackProgress{"p", "l", "c", ContentKind::MOVIE, 150, 100, 0}.fractionWatched()), 1.0);
    EXPECT_DOUBLE_EQ((PlaybackProgress{"p", "l", "c", ContentKind::MOVIE, 150, 0, 0}.fractionWatched()), 0.0);
    EXPECT_DOUBLE_EQ((PlaybackProgress{"p", "l", "c", ContentKind::MOVIE, 25, 100, 0}.fractionWatched()), 0.25);
}

// Matching ignores the profile and compares only the playlist, the content id and the kind.
TEST(CatalogHelpers, ProgressMatchesPlaylistContentAndKindOnly)
{
    CatalogItem item;
    item.id = "pl:MOVIE:7";
    item.playlistId = "pl";
    item.kind = ContentKind::MOVIE;
    PlaybackProgress progress{"any-profile", "pl", "pl:MOVIE:7", ContentKind::MOVIE, 0, 0, 0};
    EXPECT_TRUE(progress.matches(item));
    progress.kind = ContentKind::EPISODE;
    EXPECT_FALSE(progress.matches(item));
    progress.kind = ContentKind::MOVIE;
    progress.playlistId = "other";
    EXPECT_FALSE(progress.matches(item));
}

// Tab, NUL, DEL (127) and the 0x80–0x9F range count as control characters. A non-breaking space
// (0xA0) and non-Latin scripts do not.
TEST(CatalogHelpers, ControlCharacters)
{
    const std::pair<QString, bool> cases[] = {
        {"a\tb", true},          {QString(QChar(127)), true}, {QString(QChar(0x85)), true},
        {QString(QChar(0x9F)), true}, {QString(QChar(0xA0)), false}, {"Ελληνικά Русский العربية", false},
        {"", false},             {QString(QChar(0)), true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(hasControlCharacters(text), expected) << text.toStdString();
}

// Across 200 ids, each must be a 36-character lowercase UUID with version 4 at index 14 and 8, 9,
// a or b at index 19, and all must be distinct.
TEST(CatalogHelpers, RandomIdIsUuidVersion4)
{
    static const QRegularExpression format("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = randomId();
        ASSERT_EQ(id.size(), 36);
        EXPECT_EQ(id[14], QChar('4'));
        EXPECT_TRUE(QString("89ab").contains(id[19]));
        EXPECT_TRUE(format.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// Matching ignores case and an empty query matches everything. A leading space in the query is
// kept, so " matrix" fits "The Matrix" but not "TheMatrix".
TEST(CatalogHelpers, TextComparisons)
{
    EXPECT_TRUE(titleMatches("Anything", ""));
    EXPECT_TRUE(titleMatches("The Matrix", "matrix"));
    EXPECT_FALSE(titleMatches("TheMatrix", " matrix"));
    EXPECT_TRUE(titleMatches("The Matrix", " matrix"));
    EXPECT_EQ(compareNoCase("abc", "ABC"), 0);
    EXPECT_LT(compareNoCase("apple", "Banana"), 0);
    EXPECT_GT(compareNoCase("Zeta", "alpha"), 0);
}

// Catalog ids join playlist, kind name and remote id with colons. The guide key uses the channel's
// own guide id unless it is blank, and then the remote id is used. A non-blank guide id is
// returned untrimmed.
TEST(CatalogHelpers, IdentifiersAndGuideKey)
{
    EXPECT_EQ(catalogId("pl", ContentKind::EPISODE, "42"), "pl:EPISODE:42");
    CatalogItem channel;
    channel.remoteId = "17";
    EXPECT_EQ(epgChannelKey(channel), "17");
    channel.epgChannelId = "   ";
    EXPECT_EQ(epgChannelKey(channel), "17");
    channel.epgChannelId = " bbc.uk ";
    EXPECT_EQ(epgChannelKey(channel), " bbc.uk ");
}

// A failed check throws ValidationError carrying the given message.
TEST(CatalogHelpers, CheckRaisesValidationError)
{
    EXPECT_NO_THROW(check(true, "never"));
    try {
        check(false, "Invalid playlist");
        FAIL();
    } catch (const ValidationError& error) {
        EXPECT_EQ(error.message(), "Invalid playlist");
    }
}

// The printed form of credentials never includes the user name or the password.
TEST(CatalogHelpers, CredentialsNeverPrintTheLogin)
{
    EXPECT_EQ((Credentials{"user", "secret"}.toString()), "Credentials([redacted])");
}

// An episode's sort order packs season·10000 + episode. For example, 20007 gives season 2 and
// episode 7, 10000 gives 1 and 0, and 7 gives 0 and 7. The art seed is the Java hash of the
// library name, and the stream URL stays empty until withStreamUrl sets it.
TEST(CatalogRows, ItemModelSplitsEpisodeNumbers)
{
    ItemRow row;
    row.id = "pl:EPISODE:1";
    row.playlistId = "pl";
    row.library = Library::SERIES;
    row.kind = ContentKind::EPISODE;
    const std::tuple<qint64, int, int> cases[] = {{20007, 2, 7}, {10000, 1, 0}, {7, 0, 7}};
    for (const auto& [sortOrder, season, episode] : cases) {
        row.sortOrder = sortOrder;
        const CatalogItem item = itemModel(row);
        EXPECT_EQ(item.seasonNumber, season);
        EXPECT_EQ(item.episodeNumber, episode);
        EXPECT_EQ(item.artSeed, javaHashCode("SERIES"));
        EXPECT_TRUE(item.streamUrl.isEmpty());
    }
    row.kind = ContentKind::MOVIE;
    row.library = Library::MOVIES;
    const CatalogItem movie = itemModel(row);
    EXPECT_EQ(movie.seasonNumber, std::nullopt);
    // The movie's seed is the hash of "MOVIES" listed in the hash test above.
    EXPECT_EQ(movie.artSeed, -2014930109);
    EXPECT_EQ(movie.withStreamUrl("http://x").streamUrl, "http://x");
}
