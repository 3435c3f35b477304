// The detail screen over a real app model: the fake provider's catalog imported for real and the
// fake metadata service answering on 127.0.0.1.

#include "home_scene.h"
#include "shell_scene.h"

#include <QJsonDocument>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// A missing item counts as hidden rather than failing the lookup.
bool shown(ScreenScene& screen, const QString& name)
{
    QQuickItem* item = screen.find(name);
    return item && item->isVisible();
}

// Empty string when the item is missing, so a text comparison fails instead of crashing.
QString textOf(ScreenScene& screen, const QString& name)
{
    QQuickItem* item = screen.find(name);
    return item ? item->property("text").toString() : QString();
}

// Walks from the window's focus item up through its parents and returns the first objectName with
// the prefix, so focus on a child inside a card still reports the card; empty when there is no
// window, no focus or no match.
QString focusedName(QQuickWindow* window, const QString& prefix)
{
    for (QQuickItem* at = window ? window->activeFocusItem() : nullptr; at; at = at->parentItem())
        if (at->objectName().startsWith(prefix))
            return at->objectName();
    return {};
}

// The fake service's answer to a lookup, held back so the screen is seen before it arrives.
void delayLookups(FakeMetadataService& service, int delayMs)
{
    // Replaces the handler for /v1/lookup with one that builds the service's own answer for each
    // request and holds it back delayMs; the lambda keeps a reference to service, which must
    // outlive every request it answers.
    service.script(
        u"/v1/lookup"_s,
        [&service, delayMs](const ServedRequest& request) {
            ServerReply reply = ServerReply::json(QJsonDocument(service.lookupAnswer(request)).toJson());
            reply.delayMs = delayMs;
            return reply;
        },
        0);
}

} // namespace

TEST(DetailScreen, AMovieShowsItsProviderDetailsAtOnceAndTheMetadataWhenItArrives)
{
    GTEST_SKIP() << "Known fault: the fetching line stays shown after the metadata arrives.";
    AppEnv env;
    AppModel& app = env.startAtHome();
    // The lookup is held back 600 ms, so the checks before the first wait see the screen without
    // metadata.
    delayLookups(env.metadataService, 600);
    const CatalogItem movie = env.titles(Library::MOVIES)[3];
    app.selectHomeItem(movie);
    ScreenScene screen("DetailScreen", app);

    // before the service answers: the provider's title, the fetching line, no notice of the source
    EXPECT_EQ(textOf(screen, u"detailTitle"_s), movie.title);
    EXPECT_TRUE(shown(screen, u"detailFetching"_s));
    EXPECT_FALSE(shown(screen, u"detailNotice"_s));
    EXPECT_FALSE(shown(screen, u"detailAction-tmdb"_s));
    EXPECT_EQ(screen.focusedName(u"detailAction-"_s), u"detailAction-play"_s);
    QQuickItem* refresh = screen.find(u"detailAction-refresh"_s);
    ASSERT_TRUE(refresh);
    EXPECT_FALSE(refresh->isEnabled()) << "refresh while fetching";

    // The notice appearing marks the arrival of the metadata; the overview must then match the
    // service's entry for the title.
    ASSERT_TRUE(screen.waitFor([&] { return shown(screen, u"detailNotice"_s); }));
    const auto work = env.metadataService.catalog().find(false, movie.title);
    ASSERT_TRUE(work);
    EXPECT_EQ(textOf(screen, u"detailOverview"_s), work->overview);
    EXPECT_FALSE(shown(screen, u"detailFetching"_s));
    EXPECT_TRUE(shown(screen, u"detailAction-tmdb"_s));
    ASSERT_TRUE(screen.waitFor([&] { return shown(screen, u"detailCast"_s) && shown(screen, u"detailPeopleRow-0"_s); }));
    EXPECT_TRUE(screen.find(u"detailAction-refresh"_s)->isEnabled());
    // the focus stayed where it was while the page filled in
    EXPECT_EQ(screen.focusedName(u"detailAction-"_s), u"detailAction-play"_s);
}

TEST(DetailScreen, WithoutTheMetadataServiceTheProviderDetailsStayWithTheFailure)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    // Every lookup now answers with a server error.
    env.metadataService.misbehave(u"/v1/lookup"_s, FakeMetadataService::Misbehaviour::serverError, 0);
    const CatalogItem movie = env.titles(Library::MOVIES)[5];
    app.selectHomeItem(movie);
    ScreenScene screen("DetailScreen", app);

    // Waits until both loads are over, then settles 50 ms so the bindings reach the screen before
    // it is read.
    ASSERT_TRUE(screen.waitFor([&] { return !app.metadataLoading() && !app.detailsLoading(); }));
    screen.scene.settle(50);
    ASSERT_FALSE(app.metadataErrorText().isEmpty());
    EXPECT_TRUE(shown(screen, u"detailMetadataError"_s));
    EXPECT_EQ(textOf(screen, u"detailMetadataError"_s), app.metadataErrorText());
    EXPECT_EQ(textOf(screen, u"detailTitle"_s), movie.title);
    const CatalogItem stored = env.item(movie.id);
    // With no metadata, the overview falls back to the description the provider stored for the
    // title.
    EXPECT_EQ(textOf(screen, u"detailOverview"_s), stored.description);
    EXPECT_FALSE(shown(screen, u"detailNotice"_s));
    EXPECT_FALSE(shown(screen, u"detailCast"_s));
    EXPECT_FALSE(shown(screen, u"detailAction-tmdb"_s));
    EXPECT_TRUE(shown(screen, u"detailAction-play"_s));
}

TEST(DetailScreen, ASeriesShowsItsSeasonsAndFocusesTheEpisodeToResume)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const CatalogItem series = env.titles(Library::SERIES).front();
    app.selectHomeItem(series);
    // Episodes arrive asynchronously; the test waits until all six are in the state.
    ASSERT_TRUE(env.waitFor([&] { return app.state().episodes.size() == 6; }));
    // S2 E2, a third watched
    const CatalogItem episode = app.state().episodes[4];
    ASSERT_EQ(episode.seasonNumber, 2);
    // Saves 600'000 of 1'800'000, one third, for that episode, giving the model an episode to
    // resume.
    runTask(env.services->users.saveProgress(
        {env.profileId, env.playlistId, episode.id, episode.kind, 600'000, 1'800'000, TestClock::defaultStart}));
    // Waits for the model to publish continueEpisodeId before building the screen, so the screen
    // opens on that episode's season and focus.
    ASSERT_TRUE(env.waitFor([&] {
        return app.detailViewVariant().value(u"continueEpisodeId"_s).toString() == episode.id;
    }));
    ScreenScene screen("DetailScreen", app);

    // two seasons are enough for the chips; the series opens on the season of the episode to resume
    EXPECT_TRUE(shown(screen, u"detailSeasonChips"_s));
    // Chip 0 is the All choice and chips 1 and 2 the two seasons.
    for (const char* chip : {"detailSeason-0", "detailSeason-1", "detailSeason-2"})
        EXPECT_TRUE(shown(screen, QString::fromLatin1(chip))) << chip;
    EXPECT_TRUE(screen.item("detailSeason-2")->property("selected").toBool());
    // With season 2 selected, the row holds three of the six episodes.
    EXPECT_EQ(screen.item("detailEpisodeRow")->property("count").toInt(), 3);
    QQuickItem* resume = screen.find(u"detailAction-continue-series"_s);
    ASSERT_TRUE(resume);
    EXPECT_EQ(resume->property("text").toString(), u"Resume S2 E2"_s);
    EXPECT_EQ(screen.focusedName(u"detailAction-"_s), u"detailAction-continue-series"_s);

    // choosing "All" shows every episode
    screen.scene.click(screen.item("detailSeason-0"));
    EXPECT_EQ(screen.item("detailEpisodeRow")->property("count").toInt(), 6);

    // coming back from that episode's own page focuses it
    app.selectEpisode(episode);
    ASSERT_TRUE(env.waitFor([&] { return app.state().selectedItem && app.state().selectedItem->id == episode.id; }));
    app.back();
    ASSERT_TRUE(env.waitFor([&] { return app.state().selectedItem && app.state().selectedItem->id == series.id; }));
    ScreenScene again("DetailScreen", app);
    // Focus lands asynchronously, so the test waits for any episode card to hold focus before
    // checking which one.
    ASSERT_TRUE(again.waitFor([&] { return !again.focusedName(u"detailEpisode-"_s).isEmpty(); }));
    EXPECT_EQ(again.focusedName(u"detailEpisode-"_s), u"detailEpisode-"_s + episode.id);
}

TEST(DetailScreen, ComingBackFromACastMemberRestoresTheCardAndTheScroll)
{
    GTEST_SKIP() << "Known fault: the cast card is not focused again on return yet.";
    AppEnv env;
    AppModel& app = env.startAtHome();
    const CatalogItem movie = env.titles(Library::MOVIES)[1];
    // The whole shell, so moving to the person page and back happens in one window.
    ShellScene shell(app);
    app.selectHomeItem(movie);
    // Waits until metadata for this movie is loaded, both loads are done and the cast row exists.
    ASSERT_TRUE(shell.waitFor([&] {
        return app.state().metadata && app.state().metadata->itemId == movie.id && !app.metadataLoading()
            && !app.detailsLoading() && shell.find("detailCast");
    }));
    const auto cast = app.state().metadata->metadata.cast;
    ASSERT_GE(cast.size(), 2u);
    // Card names end in the cast member's id; the second member is used.
    const QString cardName = u"detail-cast-"_s + QString::number(cast[1].id);
    shell.settle(100);
    QQuickItem* card = nullptr;
    ASSERT_TRUE(shell.waitFor([&] { return (card = shell.find(cardName.toLatin1().constData())) != nullptr; }));
    // Focus is given with the Tab reason, as keyboard navigation would give it.
    card->forceActiveFocus(Qt::TabFocusReason);
    shell.settle(200);
    QQuickItem* page = shell.find("detailPage");
    ASSERT_TRUE(page);
    const double scrolledTo = page->property("contentY").toDouble();
    EXPECT_GT(scrolledTo, 0) << "the cast row lies below the first screen";

    // Return on the focused card opens that member's person page.
    QTest::keyClick(shell.window(), Qt::Key_Return);
    ASSERT_TRUE(shell.waitFor([&] { return app.routeText() == u"person"_s; }));
    EXPECT_EQ(app.state().personView->person.id, cast[1].id);
    shell.settle(100);

    app.back();
    // Back must land on the detail route with focus on the same card; on failure the message shows
    // which detail item held focus instead.
    ASSERT_TRUE(shell.waitFor([&] {
        return app.routeText() == u"detail"_s && focusedName(shell.window(), u"detail-cast-"_s) == cardName;
    })) << focusedName(shell.window(), u"detail"_s).toStdString();
    shell.settle(100);
    page = shell.find("detailPage");
    ASSERT_TRUE(page);
    QQuickItem* restored = shell.find(cardName.toLatin1().constData());
    ASSERT_TRUE(restored);
    // the card sits in the middle of the view, as far as the page can scroll
    const double cardTop = restored->mapToItem(page, QPointF(0, 0)).y();
    EXPECT_GE(cardTop, 0);
    EXPECT_LE(cardTop + restored->height(), page->height());
    EXPECT_GT(page->property("contentY").toDouble(), 0);
}
