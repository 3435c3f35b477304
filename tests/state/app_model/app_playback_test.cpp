/*
 * Drives the model's playback actions over the container's services: playing a movie or an
 * episode, reporting and saving progress, changing live channels, saving playback preferences and
 * resolving a preview stream. Each test opens titles through the app_play_env.h helpers, which
 * wait until browsing and the detail's loads have settled, then checks both the model's state and
 * what the repositories hold. Tests that check the downloads' playback hold start through
 * startWithQueue, the others through startAtHome. Every action is followed by env.waitFor on the
 * model's state, so the checks after it only run once the model is idle again.
 */
#include "app_play_env.h"

#include "data/downloads/download_repository.h"
#include "text/message_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

TEST(AppPlayback, PlayStartsTenSecondsBeforeTheChosenPositionAndCheckpointsMoveTheResumePoint)
{
    // Each chosen position pairs with the resume point the player must open at: the chosen
    // position less 10'000, floored at 0.
    struct Case {
        qint64 chosen;
        qint64 start;
    };
    // 8'000 and 10'000 both fall to 0 because 8'000 - 10'000 and 10'000 - 10'000 are not above
    // zero, and 70'000 becomes 60'000.
    const Case cases[] = {{0, 0}, {8'000, 0}, {10'000, 0}, {70'000, 60'000}};
    AppEnv env;
    AppModel& app = startWithQueue(env);
    // Index 2 of the movies, so the title played here is not the one the other tests open at index
    // 0.
    const CatalogItem movie = openDetail(env, app, Library::MOVIES, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        app.play(c.chosen);
        ASSERT_TRUE(waitIdle(env, app));
        ASSERT_EQ(app.state().route, AppRoute::player);
        EXPECT_EQ(app.state().resumePositionMs, c.start);
        EXPECT_EQ(app.state().playingItem->id, movie.id);
        EXPECT_TRUE(app.state().playingItem->streamUrl.startsWith(env.provider.baseUrl()));
        EXPECT_FALSE(app.state().offlinePlayback);
        // streaming holds the playlist's downloads back until the player is left
        EXPECT_EQ(env.services->downloads.playbackHold(), env.playlistId);
        // Leaving the player must release the hold before the next case plays, or the hold check
        // of the next round would pass on the old hold.
        app.back();
        EXPECT_EQ(app.state().route, AppRoute::detail);
        EXPECT_EQ(env.services->downloads.playbackHold(), std::nullopt);
    }

    app.play(0);
    ASSERT_TRUE(waitIdle(env, app));
    // A report for the playing title moves the resume point in the state straight away, before
    // anything is written.
    app.reportProgress(movie.id, 95'000, 3'600'000);
    EXPECT_EQ(app.state().resumePositionMs, 95'000);
    // the player keeps the list it has; the checkpoints are in the database
    auto stored = [&] {
        const auto rows = runTask(env.services->users.progress());
        return rows.empty() ? PlaybackProgress{} : rows.front();
    };
    ASSERT_TRUE(env.waitFor([&] { return stored().positionMs == 95'000; }));
    app.reportProgress(movie.id, 185'000, 3'600'000);
    ASSERT_TRUE(env.waitFor([&] { return stored().positionMs == 185'000; }));
    // The model's own progress list stays empty while playing; it only fills when the detail
    // screen reloads it after back.
    EXPECT_TRUE(app.state().progress.empty());
    const PlaybackProgress saved = stored();
    EXPECT_EQ(saved.profileId, env.profileId);
    EXPECT_TRUE(saved.matches(movie));
    EXPECT_EQ(saved.durationMs, 3'600'000);

    // the detail's resume button: from the saved checkpoint, less the lead-in
    app.back();
    ASSERT_TRUE(env.waitFor([&] { return app.state().progress.size() == 1; }));
    EXPECT_EQ(app.state().progress.front(), saved);
    app.play(saved.positionMs);
    ASSERT_TRUE(waitIdle(env, app));
    // The saved checkpoint is at 185'000, and the lead-in takes it back to 185'000 - 10'000 =
    // 175'000.
    EXPECT_EQ(app.state().resumePositionMs, 175'000);
}

TEST(AppPlayback, AReportForAnotherProfileOrTitleIsSavedWithoutMovingTheResumePoint)
{
    AppEnv env;
    // Started without the queue's hooks, since only resume points and stored rows are checked
    // here.
    AppModel& app = env.startAtHome();
    const QString otherProfile = env.addProfile(u"Bea"_s);
    const std::vector<CatalogItem> movies = env.titles(Library::MOVIES);
    const CatalogItem playing = openDetail(env, app, Library::MOVIES, 0);
    // Picks the second movie, or the third when the second is the one playing, so the other title
    // never equals the playing one.
    const CatalogItem other = movies.at(1).id == playing.id ? movies.at(2) : movies.at(1);
    app.play(70'000);
    ASSERT_TRUE(waitIdle(env, app));
    // 70'000 less the 10'000 lead-in.
    ASSERT_EQ(app.state().resumePositionMs, 60'000);

    struct Case {
        const char* name;
        QString profileId;
        CatalogItem item;
    };
    const Case cases[] = {
        {"another profile, the playing title", otherProfile, playing},
        {"the active profile, another title", env.profileId, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row differs from the playing one in either the profile or the title, so the resume
        // point must stay at 60'000 even though the row is saved.
        app.saveProgress({c.profileId, c.item.playlistId, c.item.id, c.item.kind, 400'000, 3'600'000, nowMs()});
        EXPECT_EQ(app.state().resumePositionMs, 60'000);
        ASSERT_TRUE(env.waitFor([&] {
            const auto rows = runTask(env.services->users.progress());
            // Another row for the same profile and title may exist, so the wait looks for any row
            // with the new position rather than the first one.
            return std::any_of(rows.begin(), rows.end(), [&](const PlaybackProgress& row) {
                return row.profileId == c.profileId && row.matches(c.item) && row.positionMs == 400'000;
            });
        }));
    }
    // off the player nothing moves either, but the checkpoint is kept
    app.back();
    app.saveProgress({env.profileId, playing.playlistId, playing.id, playing.kind, 500'000, 3'600'000, nowMs()});
    EXPECT_EQ(app.state().resumePositionMs, 60'000);
    ASSERT_TRUE(env.waitFor([&] {
        // Only the active profile's row for the playing title counts; the wait ends as soon as
        // that row carries 500'000.
        for (const auto& row : runTask(env.services->users.progress()))
            if (row.profileId == env.profileId && row.matches(playing))
                return row.positionMs == 500'000;
        return false;
    }));
    EXPECT_EQ(app.state().error, std::nullopt);
}

TEST(AppPlayback, NextAndPreviousEpisodeFollowTheSeries)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const CatalogItem series = openDetail(env, app, Library::SERIES, 0);
    // At least three episodes, so there is a next one after the first and a previous one after the
    // second.
    ASSERT_TRUE(env.waitFor([&] { return app.state().episodes.size() >= 3; }));
    const std::vector<CatalogItem> episodes = app.state().episodes;
    // a series has no stream of its own
    app.play(0);
    ASSERT_TRUE(waitIdle(env, app));
    EXPECT_EQ(app.state().route, AppRoute::detail);
    EXPECT_EQ(app.state().error, S().errChooseEpisode);

    app.playEpisodeById(episodes.at(0).id, 0);
    ASSERT_TRUE(env.waitFor([&] { return app.state().route == AppRoute::player && !app.state().busy; }));
    EXPECT_EQ(app.state().seriesId, series.id);
    // The next episode arrives after the player opens, so the wait also covers its variant; the
    // first episode has no previous one.
    ASSERT_TRUE(env.waitFor([&] { return app.state().nextEpisode && !app.nextEpisodeVariant().isEmpty(); }));
    EXPECT_TRUE(app.previousEpisodeVariant().isEmpty());

    app.playNextEpisode();
    ASSERT_TRUE(env.waitFor([&] { return app.state().playingItem->id == episodes.at(1).id && !app.state().busy; }));
    EXPECT_EQ(app.state().selectedItemId, episodes.at(1).id);
    // Moving to another episode starts it from 0 rather than carrying over a resume point.
    EXPECT_EQ(app.state().resumePositionMs, 0);
    ASSERT_TRUE(env.waitFor([&] {
        return app.state().previousEpisode && app.state().previousEpisode->id == episodes.at(0).id;
    }));
    app.playPreviousEpisode();
    ASSERT_TRUE(env.waitFor([&] { return app.state().playingItem->id == episodes.at(0).id && !app.state().busy; }));

    // back from an episode shows its series with that episode in focus
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::detail);
    // Back selects the series again, not the episode, and keeps the episode that was played as the
    // focus.
    EXPECT_EQ(app.state().selectedItemId, series.id);
    EXPECT_EQ(app.state().focusEpisodeId, episodes.at(0).id);
}

namespace {

// The provider's live list without one channel, as a refresh would find it.
QByteArray liveListWithout(const CatalogGenerator& catalog, const QString& remoteId)
{
    // Filters the provider's live list by stream_id, compared as a string, and writes what is left
    // back as compact JSON.
    QJsonArray kept;
    for (const auto value : QJsonDocument::fromJson(catalog.streams(Library::LIVE)).array())
        if (value.toObject().value("stream_id"_L1).toVariant().toString() != remoteId)
            kept.append(value);
    return QJsonDocument(kept).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(AppPlayback, ChannelsChangeAlongTheFilteredListAndAVanishedOneKeepsTheCurrent)
{
    AppEnv env;
    AppModel& app = startWithQueue(env);
    browse(env, app, Library::LIVE);
    ASSERT_TRUE(env.waitFor([&] { return !app.state().categories.empty(); }));
    // Filtering on the first category leaves fewer channels than the whole live library, which the
    // size check below relies on.
    app.filterCategory(app.state().categories.front().category.id);
    ASSERT_TRUE(env.waitFor([&] {
        return app.state().categoryId && app.state().browseItems && app.state().browseItems->size() >= 3;
    }));
    const std::vector<QString> lineup = app.state().browseItems->ids();
    ASSERT_LT(lineup.size(), env.titles(Library::LIVE).size());
    // Index of the last channel of the filtered list, where the player is opened.
    const int last = int(lineup.size()) - 1;

    app.selectCategoryItemAt(last);
    ASSERT_TRUE(env.waitFor([&] { return app.state().route == AppRoute::player && !app.state().busy; }));
    EXPECT_TRUE(app.canChangeChannel());
    EXPECT_EQ(env.services->downloads.playbackHold(), env.playlistId);

    struct Step {
        int step;
        int expected;
    };
    // past the end wraps to the start, and back again
    const Step steps[] = {{+1, 0}, {-1, last}, {-2, last - 2}, {+2, last}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.step);
        // Each change bumps playingSerial, so waiting for a new serial tells a finished change
        // from the state before it.
        const quint64 serial = app.state().playingSerial;
        app.changeChannel(s.step);
        ASSERT_TRUE(env.waitFor([&] { return app.state().playingSerial != serial && !app.state().busy; }));
        EXPECT_EQ(app.state().playingItem->id, lineup.at(size_t(s.expected)));
        EXPECT_EQ(app.state().selectedItemId, lineup.at(size_t(s.expected)));
        EXPECT_EQ(app.state().channelIndex, s.expected);
        EXPECT_FALSE(app.state().playingItem->streamUrl.isEmpty());
        EXPECT_EQ(app.state().route, AppRoute::player);
    }

    // a refresh drops the channel after the playing one
    const CatalogItem gone = env.item(lineup.front());
    env.provider.script(u"get_live_streams"_s, ServerReply::json(liveListWithout(env.provider.catalog(), gone.remoteId)));
    runTask(env.services->playlists.sync(env.playlistId));
    ASSERT_FALSE(runTask(env.services->playlists.item(gone.id)));
    const CatalogItem current = *app.state().playingItem;
    // The next channel is gone from the database, so the change fails with the message and the
    // playing item stays the same.
    app.changeChannel(+1);
    ASSERT_TRUE(waitIdle(env, app));
    EXPECT_EQ(app.state().error, u"This channel is no longer in the playlist."_s);
    EXPECT_EQ(app.state().playingItem, current);
    EXPECT_EQ(app.state().route, AppRoute::player);

    // back leads to the browser the channel was opened from
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::browsePlaylist);
    EXPECT_EQ(env.services->downloads.playbackHold(), std::nullopt);
    // Off the player, a channel change does nothing and leaves the model idle.
    app.changeChannel(+1);
    EXPECT_FALSE(app.state().busy);
}

TEST(AppPlayback, PlaybackPreferencesChangeOnlyTheGivenKeysAndStayWhenSavingFails)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    // Sets three keys only; autoplayNext is not given and must keep its default of true, and the
    // stored preferences must match the state.
    app.savePlaybackPreferencesFrom({{u"speed"_s, 1.5}, {u"aspect"_s, u"crop"_s}, {u"audioLanguage"_s, u"de"_s}});
    QVariantMap shown = app.playbackPreferencesVariant();
    EXPECT_EQ(shown.value(u"speed"_s).toDouble(), 1.5);
    EXPECT_EQ(shown.value(u"aspect"_s).toString(), u"crop"_s);
    EXPECT_EQ(shown.value(u"audioLanguage"_s).toString(), u"de"_s);
    EXPECT_TRUE(shown.value(u"autoplayNext"_s).toBool());
    EXPECT_EQ(env.services->playbackPreferences.read(env.profileId), app.state().playbackPreferences);

    // a speed the player does not offer is ignored; a null language clears it
    app.savePlaybackPreferencesFrom({{u"speed"_s, 3.0}, {u"audioLanguage"_s, QVariant()}});
    EXPECT_EQ(app.state().playbackPreferences.speed, 1.5);
    EXPECT_EQ(app.state().playbackPreferences.audioLanguage, std::nullopt);

    const PlaybackPreferences before = app.state().playbackPreferences;
    // Dropping the table makes the next save fail, so the state must still equal the preferences
    // from before and show errSavePlayback.
    env.services->database.connection().execute("DROP TABLE kv");
    app.savePlaybackPreferencesFrom({{u"swapControls"_s, true}});
    EXPECT_EQ(app.state().playbackPreferences, before);
    EXPECT_EQ(app.state().error, S().errSavePlayback);
}

TEST(AppPlayback, ThePreviewAsksForAStreamByIdAndHearsTheAnswer)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const CatalogItem channel = env.titles(Library::LIVE).front();
    QHash<QString, std::pair<QString, QString>> answers;
    // Collects each answer by id, so the two requests can come back in any order.
    QObject::connect(&app, &AppModel::streamResolved, [&](const QString& id, const QString& url, const QString& error) {
        answers.insert(id, {url, error});
    });
    app.resolveStreamFor(channel.id);
    // An id with no title behind it answers with an empty url and errChannelGone instead of
    // failing silently.
    app.resolveStreamFor(u"no-such-channel"_s);
    ASSERT_TRUE(env.waitFor([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers.value(channel.id).first.startsWith(env.provider.baseUrl()));
    EXPECT_EQ(answers.value(channel.id).second, QString());
    EXPECT_EQ(answers.value(u"no-such-channel"_s), std::make_pair(QString(), QString(S().errChannelGone)));
    // the preview neither opens the player nor blocks other actions
    EXPECT_EQ(app.state().route, AppRoute::home);
    EXPECT_FALSE(app.state().busy);
}
