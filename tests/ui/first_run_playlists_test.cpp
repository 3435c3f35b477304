// The playlist screens over a real model and the fake provider: the import screen's progress,
// Cancel and Retry by keyboard, and the form's messages where the viewer typed.

#include "first_run_scene.h"

#include "state/app_model/app_env.h"
#include "text/message_table.h"
#include "text/screen_table.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

QVariantMap xtreamDraft(const AppEnv& env, const QString& name)
{
    return {{u"type"_s, u"xtream"_s}, {u"name"_s, name}, {u"url"_s, env.provider.baseUrl()},
            {u"username"_s, env.provider.username}, {u"password"_s, env.provider.password},
            {u"allowHttp"_s, true}};
}

QString focusedName(const FirstRunScene& scene)
{
    return scene.focused() ? scene.focused()->objectName() : QString();
}

} // namespace

TEST(FirstRunPlaylists, CancellingARetriedImportKeepsThePreviousCatalog)
{
    AppEnv env;
    AppModel& app = env.model();
    runTask(app.start());
    app.acceptDisclaimer();
    env.profileId = env.addProfile();
    app.selectProfile(env.profileId);
    // the first import stops at the series, which come back unreadable: live TV and movies are stored
    env.provider.script(u"get_series"_s, ServerReply::json("[{\"series_id\": "), 1);
    app.addPlaylist(xtreamDraft(env, u"Home"_s));
    ASSERT_TRUE(env.waitFor([&] { return !app.busy(); }, 20000));
    ASSERT_EQ(app.routeText(), u"initialSync"_s);
    env.playlistId = app.importProgressVariant().value(u"playlistId"_s).toString();
    const size_t movies = env.titles(Library::MOVIES).size();
    ASSERT_GT(movies, 0u);

    FirstRunScene scene(app, u"playlists/ImportScreen.qml"_s, {800, 560});
    EXPECT_EQ(scene.item(u"importHeading"_s)->property("text").toString(), screenStrings().couldNotFinishSync.str());
    EXPECT_EQ(scene.item(u"libraryRowSERIES"_s)->property("stateText").toString(), screenStrings().libraryStateFailed.str());
    EXPECT_EQ(scene.item(u"libraryRowLIVE"_s)->property("stateText").toString(), screenStrings().libraryStateImported.str());
    EXPECT_EQ(focusedName(scene), u"importRetry"_s);

    // Retry, and the movies never arrive: Cancel stays available while the model is busy
    env.provider.script(u"get_vod_streams"_s, ServerReply{.stall = true}, 1);
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(env.waitFor([&] {
        return app.importProgressVariant().value(u"library"_s).toString() == u"MOVIES"_s;
    }, 20000));
    scene.settle();
    EXPECT_TRUE(app.busy());
    EXPECT_EQ(scene.item(u"importStatus"_s)->property("text").toString(),
              screenStrings().importingLibrary(Library::MOVIES));
    QQuickItem* cancel = scene.item(u"importCancel"_s);
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(focusedName(scene), u"importCancel"_s);
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(env.waitFor([&] { return !app.busy(); }, 20000));
    scene.settle();
    EXPECT_EQ(scene.item(u"importHeading"_s)->property("text").toString(), screenStrings().syncCancelled.str());
    EXPECT_EQ(scene.item(u"libraryRowMOVIES"_s)->property("stateText").toString(),
              screenStrings().libraryStateCancelled.str());
    EXPECT_EQ(scene.item(u"libraryRowSERIES"_s)->property("stateText").toString(),
              screenStrings().libraryStateNotStarted.str());
    EXPECT_EQ(env.titles(Library::MOVIES).size(), movies) << "the stored movies stay";
}
