/*
 * Exercises FilmographyRepository against a fake metadata service and a seeded playlist.
 * Filmographies, misses included, sit in a bounded least-recently-used cache keyed by person and
 * language and are matched to the playlist's titles. Library snapshots are reused until the
 * playlist's items or sync time change. Related feeds are shared between concurrent callers, kept
 * for relatedLifetimeMs and dropped on failure. warm builds both libraries in the background, and
 * malformed answers fail with the unavailable text without being kept.
 */
#include "metadata_env.h"

using namespace Qt::StringLiterals;
using Misbehaviour = FakeMetadataService::Misbehaviour;

namespace {

// A playlist "p1" holding some of the seeded works, an episode and a live channel.
struct LibraryEnv : MetadataEnv {
    // Seeds five movies, one without a year, plus a series, one of its episodes and a live
    // channel. The episode and the channel carry movie titles, so the tests can check that neither
    // is ever matched.
    LibraryEnv()
    {
        PlaylistRow playlist;
        playlist.id = u"p1"_s;
        playlist.name = u"Home"_s;
        // The sync time is one of the things that decide whether a library snapshot is current; a
        // later test bumps it to force a rebuild.
        playlist.lastSync = 1000;
        database().putPlaylist(playlist);
        add(u"matrix"_s, u"[EN] The Matrix (1999)"_s, Library::MOVIES, 1999);
        add(u"reloaded"_s, u"The Matrix Reloaded"_s, Library::MOVIES, 2003);
        add(u"revolutions"_s, u"The Matrix Revolutions 4K"_s, Library::MOVIES, 2003);
        add(u"heat"_s, u"Heat"_s, Library::MOVIES, 1995);
        add(u"inception"_s, u"Inception"_s, Library::MOVIES, {});
        add(u"sherlock"_s, u"UK: Sherlock"_s, Library::SERIES, 2010);
        add(u"sherlock-1"_s, u"The Matrix"_s, Library::SERIES, 1999, u"p1:sherlock"_s, ContentKind::EPISODE);
        add(u"news"_s, u"Heat"_s, Library::LIVE, {}, {}, ContentKind::LIVE);
    }

    // Stores the item as p1:<id> with the bare id as remoteId. The kind defaults to SERIES in the
    // series library and MOVIE elsewhere, and each call takes the next sort order, so items keep
    // the order they were added in.
    void add(const QString& id, const QString& title, Library library, std::optional<qint64> year,
             std::optional<QString> parentId = {}, std::optional<ContentKind> kind = {})
    {
        ItemRow item;
        item.id = u"p1:"_s + id;
        item.playlistId = u"p1"_s;
        item.categoryId = u"p1:c"_s;
        item.library = library;
        item.remoteId = id;
        item.kind = kind.value_or(library == Library::SERIES ? ContentKind::SERIES : ContentKind::MOVIE);
        item.title = title;
        item.year = year;
        item.parentId = parentId;
        item.sortOrder = sortOrder++;
        database().putItem(item);
    }

    // Reads the stored item back as the CatalogItem that relatedTitles takes.
    CatalogItem item(const QString& id) { return itemModel(*database().item(u"p1:"_s + id)); }

    int sortOrder = 0;
};

// Drops the three-character p1: prefix so the expectations list bare ids.
QString ids(const std::vector<FilmographyTitle>& titles)
{
    QStringList out;
    for (const auto& t : titles)
        out.append(t.item.id.mid(3));
    return out.join(u' ');
}

} // namespace

TEST(FilmographyRepository, TitlesOfAPersonInDisplayOrderAndNeverEpisodes)
{
    LibraryEnv env;
    const auto filmography = runTask(env.filmographies().filmography(6384, u"en"_s));
    ASSERT_TRUE(filmography);
    EXPECT_EQ(filmography->person.name, u"Lane Rivers"_s);
    // The episode sharing matrix's title is not listed, although matrix itself is.
    const auto titles = runTask(env.filmographies().titles(u"p1"_s, *filmography));
    // the guest part in a newer series comes last
    EXPECT_EQ(ids(titles), u"reloaded revolutions matrix heat sherlock"_s);
    // The first title carries the role of the credit it matched.
    EXPECT_EQ(titles.front().credit.role, u"Neo"_s);
}

TEST(FilmographyRepository, FilmographiesAreCachedMissesTooLeastRecentFirstOut)
{
    LibraryEnv env;
    // The fake service does not know 424242. The second lookup is answered from the cached miss,
    // so only one request is made.
    EXPECT_EQ(runTask(env.filmographies().filmography(424242, u"en"_s)), std::nullopt);
    EXPECT_EQ(runTask(env.filmographies().filmography(424242, u"en"_s)), std::nullopt);
    EXPECT_EQ(env.service.count(u"/v1/person"_s), 1);
    runTask(env.filmographies().filmography(6384, u"en"_s));
    // The miss plus 6384 plus 39 new ids make 41 requests. Re-reading 6384 after each lookup keeps
    // it most recent, so it is never evicted, while the old miss for 424242 falls out and costs a
    // 42nd request.
    for (int id = 1; id < 40; ++id) {
        runTask(env.filmographies().filmography(id, u"en"_s));
        // keeps 6384 the most recent
        runTask(env.filmographies().filmography(6384, u"en"_s));
    }
    EXPECT_EQ(env.service.count(u"/v1/person"_s), 41);
    runTask(env.filmographies().filmography(6384, u"en"_s));
    runTask(env.filmographies().filmography(424242, u"en"_s));
    EXPECT_EQ(env.service.count(u"/v1/person"_s), 42);
    // A different language is a separate cache entry, so the same person costs a new request.
    runTask(env.filmographies().filmography(6384, u"de"_s));
    EXPECT_EQ(env.service.count(u"/v1/person"_s), 43);
}

TEST(FilmographyRepository, SnapshotIsRebuiltWhenThePlaylistChanges)
{
    LibraryEnv env;
    // Five rows, since the episode and the live item are not in the movies library. A second call
    // returns the very same snapshot pointer.
    const auto first = runTask(env.filmographies().library(u"p1"_s, Library::MOVIES));
    EXPECT_EQ(first->rows.size(), 5u);
    EXPECT_EQ(runTask(env.filmographies().library(u"p1"_s, Library::MOVIES)), first);
    // A new item changes the playlist, so the next call builds a fresh snapshot of six rows.
    env.add(u"alien"_s, u"Alien"_s, Library::MOVIES, 1979);
    const auto grown = runTask(env.filmographies().library(u"p1"_s, Library::MOVIES));
    EXPECT_NE(grown, first);
    EXPECT_EQ(grown->rows.size(), 6u);
    // Changing only lastSync also forces a rebuild.
    auto playlist = *env.database().playlist(u"p1"_s);
    playlist.lastSync = 2000;
    env.database().putPlaylist(playlist);
    EXPECT_NE(runTask(env.filmographies().library(u"p1"_s, Library::MOVIES)), grown);
    // Only the series itself is a row of the series library; its episode is not.
    const auto series = runTask(env.filmographies().library(u"p1"_s, Library::SERIES));
    ASSERT_EQ(series->rows.size(), 1u);
    EXPECT_EQ(series->rows[0].id, u"p1:sherlock"_s);
}

TEST(FilmographyRepository, VerifiedIdsComeFromThePlaylistsCache)
{
    LibraryEnv env;
    // Keys are tmdb-info:<item id>, optionally ending in @<language>. In the unfiltered map heat
    // holds 950 from the @de entry, while the verified-only map keeps 949, the entry flagged
    // verified. The p2 entry and the unreadable one add nothing.
    env.database().putMeta(u"tmdb-info:p1:heat"_s, uR"({"version":5,"media":{"tmdbId":949,"verified":true}})"_s);
    env.database().putMeta(u"tmdb-info:p1:heat@de"_s, uR"({"version":5,"media":{"tmdbId":950,"verified":false}})"_s);
    env.database().putMeta(u"tmdb-info:p1:inception"_s, uR"({"media":{"tmdbId":27205}})"_s);
    env.database().putMeta(u"tmdb-info:p1:broken"_s, u"{"_s);
    env.database().putMeta(u"tmdb-info:p2:heat"_s, uR"({"media":{"tmdbId":1}})"_s);
    const auto all = env.filmographies().verifiedTmdbIds(u"p1"_s);
    EXPECT_EQ(all.size(), 2);
    EXPECT_EQ(all.value(u"p1:heat"_s), 950);
    EXPECT_EQ(all.value(u"p1:inception"_s), 27205);
    const auto verified = env.filmographies().verifiedTmdbIds(u"p1"_s, true);
    EXPECT_EQ(verified.size(), 1);
    EXPECT_EQ(verified.value(u"p1:heat"_s), 949);
}

TEST(FilmographyRepository, RelatedRowsFromTheLibraryWithoutTheTitleItself)
{
    LibraryEnv env;
    const auto rows = runTask(env.filmographies().relatedTitles(env.item(u"matrix"_s), 603, u"en"_s));
    // the recommendations are Inception, whose library row has no year to vouch for a title match,
    // and Reloaded, already shown: no second row
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, u"similar-titles"_s);
    EXPECT_EQ(ids(rows[0].titles), u"reloaded revolutions heat"_s);
    EXPECT_EQ(env.service.count(u"/v1/related"_s), 1);
    // An episode gets no related rows at all, even for the same TMDB id.
    EXPECT_TRUE(runTask(env.filmographies().relatedTitles(env.item(u"sherlock-1"_s), 603, u"en"_s)).empty());
}

TEST(FilmographyRepository, RelatedFeedsAreSharedCachedAndForgottenOnFailure)
{
    LibraryEnv env;
    const CatalogItem reloaded = env.item(u"reloaded"_s);
    // Both calls start before either is awaited and share one fetch, so they yield equal rows. A
    // third call is answered from the cache until relatedLifetimeMs has passed, and then the
    // service is asked again.
    auto first = env.filmographies().relatedTitles(reloaded, 604, u"en"_s);
    auto second = env.filmographies().relatedTitles(reloaded, 604, u"en"_s);
    const auto a = runTask(std::move(first));
    const auto b = runTask(std::move(second));
    EXPECT_EQ(a, b);
    runTask(env.filmographies().relatedTitles(reloaded, 604, u"en"_s));
    EXPECT_EQ(env.service.count(u"/v1/related"_s), 1);
    env.services.clock.advance(FilmographyRepository::relatedLifetimeMs + 1);
    runTask(env.filmographies().relatedTitles(reloaded, 604, u"en"_s));
    EXPECT_EQ(env.service.count(u"/v1/related"_s), 2);

    // The malformed answer fails with the unavailable text and is not kept. Once the clock moves
    // 60 000 ms on, the same request reaches the service again and succeeds, bringing the count to
    // 4.
    env.service.misbehave(u"/v1/related"_s, Misbehaviour::malformedJson);
    EXPECT_EQ(failureText(env.filmographies().relatedTitles(reloaded, 605, u"en"_s)), metadata_failures::unavailable());
    env.services.clock.advance(60'000);
    EXPECT_EQ(failureText(env.filmographies().relatedTitles(reloaded, 605, u"en"_s)), u""_s);
    EXPECT_EQ(env.service.count(u"/v1/related"_s), 4);

    // an answer missing a feed is used but not kept
    env.service.script(u"/v1/related"_s, ServerReply::json(R"({"similar": []})"));
    runTask(env.filmographies().relatedTitles(reloaded, 27205, u"en"_s));
    runTask(env.filmographies().relatedTitles(reloaded, 27205, u"en"_s));
    // The count goes from 4 to 6 because each of the two calls fetched again.
    EXPECT_EQ(env.service.count(u"/v1/related"_s), 6);
}

TEST(FilmographyRepository, WarmBuildsBothLibrariesAndSwallowsFailures)
{
    LibraryEnv env;
    // warm returns before building; the builds run on the event loop, so the test pumps events
    // until lastBuild reports the series library's one row.
    env.filmographies().warm(u"p1"_s);
    // the series library is built last
    ASSERT_TRUE(processEventsUntil([&] { return env.filmographies().lastBuild().rows == 1; }));
    // An unknown playlist gives a build of zero rows instead of an error escaping warm.
    env.filmographies().warm(u"no-such-playlist"_s);
    ASSERT_TRUE(processEventsUntil([&] { return env.filmographies().lastBuild().rows == 0; }));
    // already built: nothing is built again
    EXPECT_EQ(runTask(env.filmographies().library(u"p1"_s, Library::MOVIES))->rows.size(), 5u);
    // lastBuild still shows the unknown playlist's build, so the movies library of p1 came from
    // the snapshot warm made and was not rebuilt.
    EXPECT_EQ(env.filmographies().lastBuild().rows, 0u);
}

TEST(FilmographyRepository, HostileAnswersFailClearlyAndAreNotKept)
{
    // Every misbehaviour gets a fresh environment, so nothing cached in one round reaches the
    // next.
    for (const auto misbehaviour : {Misbehaviour::wrongTypes, Misbehaviour::deepNesting, Misbehaviour::hugeBody,
                                    Misbehaviour::html, Misbehaviour::malformedJson}) {
        LibraryEnv env;
        env.service.misbehave(u"/v1/person"_s, misbehaviour);
        env.service.misbehave(u"/v1/related"_s, misbehaviour);
        EXPECT_EQ(failureText(env.filmographies().filmography(6384, u"en"_s)), metadata_failures::unavailable());
        // wrong types leave the related answer an object without feeds: nothing to show, nothing kept
        const QString related = failureText(env.filmographies().relatedTitles(env.item(u"matrix"_s), 603, u"en"_s));
        EXPECT_EQ(related, misbehaviour == Misbehaviour::wrongTypes ? u""_s : metadata_failures::unavailable());
        // neither the failure nor the empty answer was kept
        ASSERT_TRUE(runTask(env.filmographies().filmography(6384, u"en"_s)));
        EXPECT_FALSE(runTask(env.filmographies().relatedTitles(env.item(u"matrix"_s), 603, u"en"_s)).empty());
    }
}
