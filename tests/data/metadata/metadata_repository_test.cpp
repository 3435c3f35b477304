/*
 * Tests MetadataRepository's cache in the app database. A found title is stored as a version-5
 * entry for seven days, a not-found answer for one day, and a forced lookup ignores a fresh entry.
 * Older or broken entries count as absent and are overwritten. A failed request falls back to an
 * expired entry, and a language other than "en" changes both the key and the request. The
 * services' TestClock moves time, so expiry is tested without waiting.
 */
#include "metadata_env.h"

#include "text/message_table.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Misbehaviour = FakeMetadataService::Misbehaviour;

namespace {

const CatalogItem matrix = catalogItem(u"m1"_s, u"The Matrix"_s);
const CatalogItem unknown = catalogItem(u"m2"_s, u"No Such Film"_s);
// Milliseconds in a day, the unit of the clock and of "expires".
constexpr qint64 day = 86'400'000;

// Reads the raw stored text as a JSON object; a missing key or text that is no object yields an
// empty object.
QJsonObject storedEntry(AppDatabase& database, const QString& key)
{
    return QJsonDocument::fromJson(database.getMeta(key).value_or(QString()).toUtf8()).object();
}

} // namespace

TEST(MetadataRepository, FoundTitleIsCachedForSevenDaysUnlessForced)
{
    MetadataEnv env;
    const auto first = runTask(env.repository().lookup(matrix, false, u"en"_s));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, u"The Matrix"_s);
    EXPECT_TRUE(first->verified);
    const QJsonObject entry = storedEntry(env.database(), u"tmdb-info:p1:m1"_s);
    EXPECT_EQ(entry.value(u"version"_s).toInt(), 5);
    // "expires" is an absolute time in milliseconds: the lookup time plus 7 × 86,400,000.
    EXPECT_EQ(qint64(entry.value(u"expires"_s).toDouble()), env.services.clock.now() + 7 * day);
    EXPECT_TRUE(env.database().getMeta(u"tmdb-info:p1:m1"_s)->startsWith(uR"({"version":5,"expires":)"_s));

    // One second before expiry the entry is still served, so the service count stays at 1.
    env.services.clock.advance(7 * day - 1000);
    EXPECT_EQ(runTask(env.repository().lookup(matrix, false, u"en"_s)), first);
    EXPECT_EQ(env.service.count(u"/v1/lookup"_s), 1);
    // Forcing refetches and rewrites the entry, which resets its expiry from the current time.
    runTask(env.repository().lookup(matrix, true, u"en"_s));
    EXPECT_EQ(env.service.count(u"/v1/lookup"_s), 2);
    // The forced fetch at 7d−1000 ms set the expiry to 14d−1000 ms. Advancing 7d+1 ms reaches
    // 14d−999 ms, which is past it, so a third fetch happens.
    env.services.clock.advance(7 * day + 1);
    runTask(env.repository().lookup(matrix, false, u"en"_s));
    EXPECT_EQ(env.service.count(u"/v1/lookup"_s), 3);
}

TEST(MetadataRepository, NotFoundIsCachedForOneDay)
{
    MetadataEnv env;
    EXPECT_EQ(runTask(env.repository().lookup(unknown, false, u"en"_s)), std::nullopt);
    // A not-found answer is still cached, with a null media, so unknown titles are not asked again
    // at once.
    EXPECT_TRUE(storedEntry(env.database(), u"tmdb-info:p1:m2"_s).value(u"media"_s).isNull());
    env.services.clock.advance(day - 1000);
    EXPECT_EQ(runTask(env.repository().lookup(unknown, false, u"en"_s)), std::nullopt);
    EXPECT_EQ(env.service.count(u"/v1/lookup"_s), 1);
    // Moving from day−1000 ms to day+1000 ms crosses the one-day expiry, which causes the second
    // request.
    env.services.clock.advance(2000);
    runTask(env.repository().lookup(unknown, false, u"en"_s));
    EXPECT_EQ(env.service.count(u"/v1/lookup"_s), 2);
}

TEST(MetadataRepository, OlderVersionsAndBrokenEntriesAreFetchedAgainAndOverwritten)
{
    // The expiry lies a day after the clock's start, so every entry would still be fresh if well
    // formed; any refetch is therefore due to its shape or version.
    const QString fresh = QString::number(TestClock::defaultStart + day);
    const QString media = uR"({"tmdbId": 1, "kind": "MOVIE", "title": "Old", "overview": "", "genres": []})"_s;
    const QString entries[] = {
        uR"({"version": 4, "expires": )"_s + fresh + uR"(, "media": )"_s + media + u"}"_s,
        u"not json"_s,
        u"[1, 2]"_s,
        uR"({"version": "5", "expires": ")"_s + fresh + uR"(", "media": )"_s + media + u"}"_s,
        uR"({"version": 5, "expires": )"_s + fresh + uR"(, "media": "The Matrix"})"_s,
        uR"({"version": 5, "expires": )"_s + fresh + uR"(, "media": {"tmdbId": "603"}})"_s,
    };
    // The cases are, in order: an older version, text that is no JSON, an array, a version written
    // as a string, media that is a string, and media missing required fields.
    for (const auto& stored : entries) {
        MetadataEnv env;
        env.database().putMeta(u"tmdb-info:p1:m1"_s, stored, false);
        const auto found = runTask(env.repository().lookup(matrix, false, u"en"_s));
        EXPECT_EQ(env.service.count(u"/v1/lookup"_s), 1) << stored.toStdString();
        ASSERT_TRUE(found) << stored.toStdString();
        EXPECT_EQ(found->tmdbId, 603);
        EXPECT_EQ(storedEntry(env.database(), u"tmdb-info:p1:m1"_s).value(u"version"_s).toInt(), 5);
    }
}

// The service fails every request here. The 30-day-old entry is served in place of the failure,
// even on a forced lookup.
TEST(MetadataRepository, FailureFallsBackToExpiredCacheElsePassesOn)
{
    MetadataEnv env;
    const auto cached = runTask(env.repository().lookup(matrix, false, u"en"_s));
    env.services.clock.advance(30 * day);
    env.service.misbehave(u"/v1/lookup"_s, Misbehaviour::serverError, 0);
    EXPECT_EQ(runTask(env.repository().lookup(matrix, false, u"en"_s)), cached);
    env.services.clock.advance(day);
    EXPECT_EQ(runTask(env.repository().lookup(matrix, true, u"en"_s)), cached);

    // Nothing is cached and nothing answers, so the connect failure is passed on to the caller.
    MetadataEnv unreachable(FakeMetadataCatalog::seeded(), u"http://127.0.0.1:9"_s);
    EXPECT_EQ(failureText(unreachable.repository().lookup(matrix, false, u"en"_s)), S().errTmdbConnect);
}

// For "en" no language parameter is sent and the key has no suffix; any other language is sent and
// stored under a separate key.
TEST(MetadataRepository, LanguageShapesKeyAndRequest)
{
    MetadataEnv env;
    runTask(env.repository().lookup(matrix, false, u"en"_s));
    EXPECT_FALSE(env.service.last(u"/v1/lookup"_s)->query.hasQueryItem(u"language"_s));
    EXPECT_TRUE(env.database().getMeta(u"tmdb-info:p1:m1"_s));
    runTask(env.repository().lookup(matrix, false, u"de"_s));
    EXPECT_EQ(env.service.last(u"/v1/lookup"_s)->queryValue(u"language"_s), u"de"_s);
    // The language is appended to the key as "@de", so each language's answer is cached separately
    // and causes its own fetch.
    EXPECT_TRUE(env.database().getMeta(u"tmdb-info:p1:m1@de"_s));
    EXPECT_EQ(env.service.count(u"/v1/lookup"_s), 2);
}

// An id stored by the provider for the item is sent with the lookup, so a title that no longer
// matches still resolves to the right media.
TEST(MetadataRepository, ProviderTmdbIdIsSentWhenStoredAsDigits)
{
    MetadataEnv env;
    const CatalogItem renamed = catalogItem(u"m3"_s, u"Matrix, The"_s);
    env.database().putMeta(u"provider-tmdb:p1:m3"_s, u"603"_s);
    EXPECT_EQ(env.repository().providerTmdbId(renamed), 603);
    const auto found = runTask(env.repository().lookup(renamed, false, u"en"_s));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tmdbId, 603);
    EXPECT_EQ(env.service.last(u"/v1/lookup"_s)->queryValue(u"tmdbId"_s), u"603"_s);
    // Only plain digits are accepted: letters inside, an empty value, a sign and a leading space
    // all give nullopt.
    for (const auto& stored : {u"60a3"_s, u""_s, u"-603"_s, u" 603"_s}) {
        env.database().putMeta(u"provider-tmdb:p1:m3"_s, stored);
        EXPECT_EQ(env.repository().providerTmdbId(renamed), std::nullopt) << stored.toStdString();
    }
}

// An empty base URL switches metadata off: lookups give nullopt even when forced, people() is
// null, and no request is made.
TEST(MetadataRepository, OffWhenTheBaseUrlIsEmpty)
{
    MetadataEnv env(FakeMetadataCatalog::seeded(), u""_s);
    EXPECT_EQ(runTask(env.repository().lookup(matrix, true, u"en"_s)), std::nullopt);
    EXPECT_EQ(env.repository().people(), nullptr);
    EXPECT_TRUE(env.service.server().requests().empty());
    MetadataEnv on;
    EXPECT_NE(on.repository().people(), nullptr);
}
