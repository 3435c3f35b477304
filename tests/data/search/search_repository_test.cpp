// Search over an imported playlist: the real import into SQLite, the catalog reader's snapshots,
// indexes rebuilt when the catalog changes, newest search wins, and people search against the
// fake metadata service.

#include "search_env.h"

#include "core/background.h"
#include "data/metadata/metadata_failures.h"

#include <QSemaphore>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

SearchCatalog sampleCatalog()
{
    SearchCatalog catalog;
    catalog.categories[0] = {{u"1"_s, u"Mansions TV"_s}, {u"2"_s, u"News"_s}};
    catalog.categories[1] = {{u"10"_s, u"Action"_s}, {u"11"_s, u"Manga (empty)"_s}, {u"12"_s, u"Été français"_s}};
    catalog.categories[2] = {{u"20"_s, u"Drama"_s}};
    catalog.titles[0] = {{u"Man TV HD"_s, u"1"_s}, {u"Newsman"_s, u"2"_s}, {u"Comedy Central"_s, u"1"_s}};
    catalog.titles[1] = {
        {u"Batman"_s, u"10"_s, u"Action"_s, u"Michael Keaton"_s, u"Tim Burton"_s},
        {u"Man on Fire"_s, u"10"_s, u"Action/Thriller"_s, u"Denzel Washington"_s, u"Tony Scott"_s},
        {u"Iron Man"_s, u"10"_s, u"Action"_s, u"Robert Downey Jr."_s, u"Jon Favreau"_s},
        {u"Sleepless in Seattle"_s, u"12"_s, u"Romance|Comedy"_s, u"Tom Hanks, Meg Ryan"_s, u"Nora Ephron"_s},
        {u"Amélie"_s, u"12"_s, u"Comedy"_s, u"Audrey Tautou"_s, u"Jean-Pierre Jeunet"_s},
    };
    catalog.titles[2] = {{u"Κόσμος"_s, u"20"_s, u"Drama"_s, u"Γιώργος Παπαδόπουλος"_s, u""_s},
                         {u"Mad Men"_s, u"20"_s, u"Drama"_s, u"Jon Hamm"_s, u"Matthew Weiner"_s}};
    return catalog;
}

std::vector<QString> categoryNames(const SearchResults& results)
{
    std::vector<QString> names;
    for (const auto& summary : results.categories)
        names.push_back(summary.category.name);
    return names;
}

TEST(SearchRepository, FindsCategoriesMoviesSeriesAndChannelsOfThePlaylist)
{
    SearchEnv env;
    env.import(sampleCatalog());
    const SearchResults man = env.find(u"man"_s);
    EXPECT_EQ(man.query, u"man"_s);
    EXPECT_EQ(titlesOf(man.movies), (std::vector<QString>{u"Man on Fire"_s, u"Iron Man"_s, u"Batman"_s}));
    EXPECT_TRUE(man.series.empty()) << "\"Mad Men\" holds no \"man\"";
    std::vector<QString> live;
    for (const auto& item : man.live)
        live.push_back(item.title);
    EXPECT_EQ(live, (std::vector<QString>{u"Man TV HD"_s, u"Newsman"_s}));
    // the empty category "Manga (empty)" is never listed; movies before channels
    EXPECT_EQ(categoryNames(man), (std::vector<QString>{u"Mansions TV"_s}));

    const SearchResults ete = env.find(u"ÉTÉ"_s);
    EXPECT_EQ(categoryNames(ete), (std::vector<QString>{u"Été français"_s}));
    EXPECT_EQ(env.find(u"amelie"_s).movies.at(0).item.title, u"Amélie"_s);
    EXPECT_EQ(titlesOf(env.find(u"ΚΟΣ"_s).series), (std::vector<QString>{u"Κόσμος"_s}));
}

TEST(SearchRepository, ReasonsNameTheEntryButChannelsHaveNone)
{
    SearchEnv env;
    env.import(sampleCatalog());
    const SearchResults meg = env.find(u"meg"_s);
    ASSERT_EQ(meg.movies.size(), 1u);
    EXPECT_EQ(meg.movies[0].reason, (SearchReason{SearchField::cast, u"Meg Ryan"_s}));
    const SearchResults comedy = env.find(u"come"_s);
    ASSERT_EQ(comedy.movies.size(), 2u);
    EXPECT_EQ(comedy.movies[0].reason, (SearchReason{SearchField::genre, u"Comedy"_s}));
    // the channel "Comedy Central" is a title hit; no channel carries a reason
    ASSERT_EQ(comedy.live.size(), 1u);
    EXPECT_EQ(env.find(u"ΠΑΠΑΔΟΠ"_s).series.at(0).reason,
              (SearchReason{SearchField::cast, u"Γιώργος Παπαδόπουλος"_s}));
}

TEST(SearchRepository, AnEmptyQueryReadsNothing)
{
    SearchEnv env;
    for (const QString& query : {u""_s, u"    "_s, u"\u0301"_s}) {
        auto searching = env.search().search(u"no such playlist"_s, query);
        const auto results = runTask(std::move(searching));
        ASSERT_TRUE(results.has_value());
        EXPECT_TRUE(results->empty());
        EXPECT_EQ(results->query, query);
    }
    EXPECT_EQ(env.search().indexBytes(), 0u);
}

TEST(SearchRepository, BadQueriesNeverFail)
{
    SearchEnv env;
    env.import(sampleCatalog());
    QString lone = u"man"_s;
    lone.append(QChar(0xDC00));
    for (const QString& query : {QString(10'000, u'a'), lone, u"\u200Fman\u200E"_s, u"man\u0000\u0007"_s})
        EXPECT_TRUE(env.find(query).movies.empty()) << query.size();
    EXPECT_EQ(env.find(u"\u202Bman"_s).movies.size(), 0u);
}

TEST(SearchRepository, ANewCatalogIsSearchedOnceImported)
{
    SearchEnv env;
    SearchCatalog catalog = sampleCatalog();
    env.import(catalog);
    EXPECT_TRUE(env.find(u"heat"_s).movies.empty());
    catalog.titles[1].push_back({u"Heat"_s, u"10"_s, u"Crime"_s, u"Al Pacino"_s, u"Michael Mann"_s});
    env.import(catalog);
    EXPECT_EQ(titlesOf(env.find(u"heat"_s).movies), std::vector<QString>{u"Heat"_s});
    EXPECT_EQ(env.find(u"mann"_s).movies.back().reason, (SearchReason{SearchField::director, u"Michael Mann"_s}));
}

TEST(SearchRepository, TheNewestSearchWins)
{
    SearchEnv env;
    env.import(sampleCatalog());
    // both workers busy, so the older search is still waiting when the newer one begins
    QSemaphore held;
    for (int worker = 0; worker < backgroundPool().maxThreadCount(); ++worker)
        backgroundPool().start([&held] { held.acquire(); });
    auto older = env.search().search(env.playlistId, u"man"_s);
    auto newer = env.search().search(env.playlistId, u"iron"_s);
    held.release(backgroundPool().maxThreadCount());
    const auto newest = runTask(std::move(newer));
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(titlesOf(newest->movies), std::vector<QString>{u"Iron Man"_s});
    EXPECT_EQ(runTask(std::move(older)), std::nullopt);
    // and a search started after that one finished stands
    EXPECT_EQ(titlesOf(env.find(u"iron"_s).movies), std::vector<QString>{u"Iron Man"_s});
}

TEST(SearchRepository, PeopleAreAskedForOncePerLanguageAndQueryAsTyped)
{
    SearchEnv env;
    const auto people = [&](const QString& query, const QString& language) {
        auto asking = env.search().people(query, language);
        return runTask(std::move(asking));
    };
    const auto requests = [&] { return env.metadataService.count(u"/v1/people"_s); };
    EXPECT_TRUE(people(u" ab "_s, u"en"_s).empty());
    EXPECT_EQ(requests(), 0);

    const auto found = people(u"lane"_s, u"en"_s);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].knownFor, (QStringList{u"The Matrix"_s, u"The Matrix Reloaded"_s, u"The Matrix Revolutions"_s}));
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(people(u" lane "_s, u"en"_s), found);
    EXPECT_EQ(requests(), 1);
    people(u"lane"_s, u"fr"_s);
    people(u"Lane"_s, u"en"_s);
    EXPECT_EQ(requests(), 3);
    EXPECT_EQ(env.metadataService.last(u"/v1/people"_s)->queryValue(u"query"_s), u"Lane"_s);
}

TEST(SearchRepository, PeopleFailuresArePassedOnAndNotKept)
{
    SearchEnv env;
    // an answer without a "people" list
    env.metadataService.script(u"/v1/people"_s, ServerReply::json(R"({"results":[]})"));
    auto malformed = env.search().people(u"lane"_s, u"en"_s);
    EXPECT_THROW(runTask(std::move(malformed)), ProviderException);
    auto asking = env.search().people(u"lane"_s, u"en"_s);
    EXPECT_FALSE(runTask(std::move(asking)).empty());
    EXPECT_EQ(env.metadataService.count(u"/v1/people"_s), 2);

    SearchEnv failing;
    failing.metadataService.clearScripts();
    failing.metadataService.misbehave(u"/v1/people"_s, FakeMetadataService::Misbehaviour::serverError);
    auto refused = failing.search().people(u"lane"_s, u"en"_s);
    EXPECT_THROW(runTask(std::move(refused)), ProviderException);
}

TEST(SearchRepository, NoPeopleWhenMetadataIsOff)
{
    SearchEnv env(false);
    auto asking = env.search().people(u"lane"_s, u"en"_s);
    EXPECT_TRUE(runTask(std::move(asking)).empty());
    EXPECT_EQ(env.metadataService.count(u"/v1/people"_s), 0);
}

} // namespace
