// A title's details from the provider: the TMDB id it names is kept for the metadata service, and
// details stay fresh for a day.

#include "core/clock.h"
#include "playlist_env.h"
#include "support/test_clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Reads the provider's TMDB id stored under the title's catalog id. It is nullopt when loadDetails
// stored none.
std::optional<QString> providerTmdb(PlaylistEnv& env, const QString& itemId)
{
    return env.database->getMeta(QStringLiteral("provider-tmdb:") + itemId);
}

// Rewrites one field of a JSON answer's info object. An undefined value removes the field, and any
// other value replaces it. The document is then written back compactly.
QByteArray withInfo(const QByteArray& answer, const char* field, const QJsonValue& value)
{
    QJsonObject document = QJsonDocument::fromJson(answer).object();
    QJsonObject info = document.value(QStringLiteral("info")).toObject();
    if (value.isUndefined())
        info.remove(QString::fromLatin1(field));
    else
        info.insert(QString::fromLatin1(field), value);
    document.insert(QStringLiteral("info"), info);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(PlaylistDetails, TheProvidersTmdbIdIsKeptUnderTheTitle)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    // Turns the first summary row of a library into the CatalogItem that loadDetails takes.
    const auto firstOf = [&](Library library) {
        return itemModel(runTask(env.playlists.librarySummaries(id, library))->front());
    };
    const CatalogItem movie = firstOf(Library::MOVIES);
    const CatalogItem series = firstOf(Library::SERIES);
    const QByteArray vodInfo = env.provider.catalog().vodInfo(movie.remoteId.toLongLong());
    // The movie's id is read from info.tmdb_id and the series' from info.tmdb. Both are asserted
    // non-empty, so the default cases have something to expect.
    const QString movieTmdb = QJsonDocument::fromJson(vodInfo).object()[QStringLiteral("info")][QStringLiteral("tmdb_id")].toString();
    const QString seriesTmdb = QJsonDocument::fromJson(env.provider.catalog().seriesInfo(series.remoteId.toLongLong()))
                                   .object()[QStringLiteral("info")][QStringLiteral("tmdb")]
                                   .toString();
    ASSERT_FALSE(movieTmdb.isEmpty());
    ASSERT_FALSE(seriesTmdb.isEmpty());

    const struct {
        const char* name;
        CatalogItem item;
        std::optional<QByteArray> answer;  // the provider's own when none
        std::optional<QString> stored;
    } cases[] = {
        {"movie", movie, std::nullopt, movieTmdb},
        {"series", series, std::nullopt, seriesTmdb},
        {"as a number", movie, withInfo(vodInfo, "tmdb_id", 603), QStringLiteral("603")},
        {"none named", movie, withInfo(vodInfo, "tmdb_id", QJsonValue::Undefined), std::nullopt},
        {"zero", movie, withInfo(vodInfo, "tmdb_id", QStringLiteral("0")), std::nullopt},
    };
    for (const auto& c : cases) {
        // Clears the key before each case, so a value stored by an earlier case cannot satisfy an
        // expectation of nullopt.
        env.database->connection().execute("DELETE FROM meta WHERE key = ?", QStringLiteral("provider-tmdb:") + c.item.id);
        // Only get_vod_info is scripted, and only once. The series case and the default movie case
        // use the provider's own answers.
        if (c.answer)
            env.provider.script(QStringLiteral("get_vod_info"), ServerReply::json(*c.answer), 1);
        // Forced, so each case asks again even though the previous case just refreshed the same
        // title.
        runTask(env.playlists.loadDetails(c.item, true));
        EXPECT_EQ(providerTmdb(env, c.item.id), c.stored) << c.name;
    }
}

TEST(PlaylistDetails, DetailsAreAskedForAgainOnlyOnceADayOld)
{
    TestClock wall;
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const CatalogItem movie = itemModel(runTask(env.playlists.librarySummaries(id, Library::MOVIES))->front());
    const auto asked = [&] { return env.provider.count(QStringLiteral("get_vod_info")); };

    // An unforced first load still asks the provider, and it stamps detailSync with the test
    // clock's time.
    runTask(env.playlists.loadDetails(movie, false));
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(env.database->item(movie.id)->detailSync, wall.now());

    // The advances add up: staleAfterMs - 1 and then 1 make exactly staleAfterMs, which is already
    // stale. The 1000 that follows is measured from that new fetch, and forcing asks regardless of
    // age.
    const struct {
        const char* name;
        qint64 advance;
        bool force;
        int asked;
    } steps[] = {
        {"at once", 0, false, 1},
        {"a moment short of a day", PlaylistRepository::staleAfterMs - 1, false, 1},
        {"a day old", 1, false, 2},
        {"fresh again", 1000, false, 2},
        {"forced", 0, true, 3},
    };
    for (const auto& step : steps) {
        wall.advance(step.advance);
        runTask(env.playlists.loadDetails(movie, step.force));
        EXPECT_EQ(asked(), step.asked) << step.name;
    }
}
