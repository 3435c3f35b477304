/*
 * Drives AppModel through the detail screen: opening titles, the metadata lookups they trigger,
 * and the back stack across detail, person, series and missing-title pages. The test environment
 * provides a catalogue provider and a metadata service that count requests and can be scripted.
 * The tests compare those counts and the model's state to show which data came from the network
 * and which came from caches. They also check that a slow answer never replaces a newer one.
 */
#include "app_env.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

bool metadataShownFor(const AppModel& app, const QString& itemId)
{
    // Metadata counts as shown only once it is for that item and neither loading flag is still
    // set.
    return app.state().metadata && app.state().metadata->itemId == itemId && !app.state().metadataLoading
        && !app.state().detailsLoading;
}

} // namespace

TEST(AppDetail, OpeningAMovieLoadsProviderDetailsThenMetadata)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    app.selectLibrary(Library::MOVIES);
    ASSERT_TRUE(env.waitFor([&] { return app.state().browseItems && !app.state().browseItems->empty(); }));
    const CatalogItem movie = app.state().browseItems->item(2);

    app.selectCategoryItem(movie, 2);
    EXPECT_EQ(app.state().route, AppRoute::detail);
    EXPECT_EQ(app.state().returnRoute, AppRoute::browsePlaylist);
    // Opening the title sets detailsLoading at once, before any answer comes back.
    EXPECT_TRUE(app.state().detailsLoading);
    ASSERT_TRUE(env.waitFor([&] { return metadataShownFor(app, movie.id); }));
    EXPECT_EQ(app.state().detailsError, std::nullopt);
    EXPECT_EQ(app.state().metadataError, std::nullopt);
    EXPECT_EQ(app.state().selectedItem->id, movie.id);
    // One provider call for the title's details, then at least one metadata lookup.
    EXPECT_EQ(env.provider.count(u"get_vod_info"_s), 1);
    EXPECT_GE(env.metadataService.count(u"/v1/lookup"_s), 1);
    EXPECT_EQ(app.state().metadata->metadata.overview,
              env.metadataService.catalog().find(false, movie.title)->overview);
    // the first cast member's other titles in this playlist
    ASSERT_TRUE(env.waitFor([&] { return app.state().detailPeople && !app.state().detailPeople->rows.empty(); }));
    EXPECT_EQ(app.state().detailPeople->itemId, movie.id);
}

TEST(AppDetail, ALateAnswerForAnEarlierTitleNeverReplacesTheNewerOne)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const auto movies = env.titles(Library::MOVIES);
    const CatalogItem first = movies[0];
    const CatalogItem second = movies[1];
    // the first lookup answers slowly
    auto& service = env.metadataService;
    service.script(
        u"/v1/lookup"_s,
        [&service](const ServedRequest& request) {
            ServerReply reply = ServerReply::json(QJsonDocument(service.lookupAnswer(request)).toJson());
            // The 300 ms delay lets the second title's lookup finish first.
            reply.delayMs = 300;
            return reply;
        },
        1);
    QStringList shown;
    // Every model change is logged, so even a metadata state that is shown only briefly would be
    // caught.
    QObject::connect(&app, &AppModel::changed, [&] {
        if (app.state().metadata)
            shown.append(app.state().metadata->itemId);
    });

    app.selectHomeItem(first);
    app.selectHomeItem(second);
    ASSERT_TRUE(env.waitFor([&] { return metadataShownFor(app, second.id); }));
    env.settle();
    EXPECT_EQ(app.state().metadata->itemId, second.id);
    // The slow answer for the first title was never applied, not even for one change.
    EXPECT_FALSE(shown.contains(first.id)) << shown.join(u' ').toStdString();
    EXPECT_EQ(app.state().returnRoute, AppRoute::home);
}

TEST(AppDetail, ThePersonDetailStackUnwindsThreeLevelsFromTheCaches)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const CatalogItem film = env.titles(Library::MOVIES).front();
    app.selectHomeItem(film);
    ASSERT_TRUE(env.waitFor([&] {
        return metadataShownFor(app, film.id) && app.state().detailPeople && !app.state().detailPeople->rows.empty();
    }));
    const auto firstMetadata = app.state().metadata;

    // detail → person → their title → its first cast member → that person's title
    QStringList opened{film.id};
    // Each pass opens the current title's first cast member, then picks one of that person's
    // titles not opened yet, so the stack grows by a person frame and a detail frame each time.
    for (int level = 0; level < 2; ++level) {
        ASSERT_TRUE(app.state().metadata);
        app.openPerson(app.state().metadata->metadata.cast.front());
        ASSERT_EQ(app.state().route, AppRoute::person);
        ASSERT_TRUE(env.waitFor([&] { return app.state().personView && !app.state().personView->busy; }));
        ASSERT_TRUE(app.state().personView->titles);
        std::optional<FilmographyTitle> next;
        for (const auto& title : *app.state().personView->titles)
            if (!opened.contains(title.item.id)) {
                next = title;
                break;
            }
        ASSERT_TRUE(next) << level << " " << app.state().personView->titles->size() << " "
                          << app.state().personView->person.name.toStdString();
        app.selectPersonTitle(*next);
        opened.append(next->item.id);
        ASSERT_TRUE(env.waitFor([&] { return metadataShownFor(app, next->item.id); }));
    }
    // Two person frames are stacked, one for each level.
    EXPECT_EQ(app.peopleFrames().size(), 2u);
    // Request counts are saved here so the back steps can be checked for making no new requests.
    const int lookups = env.metadataService.count(u"/v1/lookup"_s);
    const int people = env.metadataService.count(u"/v1/person"_s);

    app.back();
    EXPECT_EQ(app.state().route, AppRoute::person);
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::detail);
    EXPECT_EQ(app.state().selectedItemId, opened[1]);
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::person);
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::detail);
    EXPECT_EQ(app.state().selectedItemId, film.id);
    // Going back restores the first metadata as it was, and the unchanged counts after settle show
    // that the back steps were served from cache.
    EXPECT_EQ(app.state().metadata, firstMetadata);
    ASSERT_TRUE(app.state().detailPeople);
    EXPECT_EQ(app.state().detailPeople->itemId, film.id);
    EXPECT_TRUE(app.peopleFrames().empty());
    env.settle();
    EXPECT_EQ(env.metadataService.count(u"/v1/lookup"_s), lookups);
    EXPECT_EQ(env.metadataService.count(u"/v1/person"_s), people);
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::home);
}

TEST(AppDetail, AnEpisodeOpenedFromItsSeriesGoesBackToTheSeriesFocusingIt)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const CatalogItem series = env.titles(Library::SERIES).front();
    app.selectHomeItem(series);
    ASSERT_TRUE(env.waitFor([&] { return !app.state().episodes.empty(); }));
    // Index 1 is used, so the check below shows the series remembers which episode had been
    // opened.
    const CatalogItem episode = app.state().episodes[1];
    app.selectEpisode(episode);
    EXPECT_EQ(app.state().seriesId, series.id);
    ASSERT_TRUE(env.waitFor([&] { return app.state().selectedItem && app.state().selectedItem->id == episode.id; }));

    app.back();
    EXPECT_EQ(app.state().route, AppRoute::detail);
    EXPECT_EQ(app.state().selectedItemId, series.id);
    EXPECT_EQ(app.state().focusEpisodeId, episode.id);
    // seriesId is cleared once the app has returned to the series.
    EXPECT_EQ(app.state().seriesId, std::nullopt);
}

TEST(AppDetail, OpeningATitleThatWasJustDeletedShowsItMissing)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    CatalogItem ghost = env.titles(Library::MOVIES).front();
    // An id in the playlist that names no stored title.
    ghost.id = env.playlistId + u":gone"_s;
    app.selectHomeItem(ghost);
    ASSERT_TRUE(env.waitFor([&] { return app.state().selectedMissing; }));
    EXPECT_EQ(app.state().route, AppRoute::detail);
    // The missing title ends loading without leaving busy set.
    EXPECT_FALSE(app.state().busy);
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::home);
}
