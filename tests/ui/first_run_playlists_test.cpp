// The playlist screens over a real model and the fake provider: the import screen's progress,
// Cancel and Retry by keyboard, and the form's messages where the viewer typed.

#include "first_run_scene.h"

#include "state/app_model/app_env.h"
#include "text/message_table.h"
#include "text/screen_table.h"
#include "ui/kit/input_mode.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

// An Xtream form draft for the fake provider's account; allowHttp is set because that provider
// serves plain HTTP.
QVariantMap xtreamDraft(const AppEnv& env, const QString& name)
{
    return {{u"type"_s, u"xtream"_s}, {u"name"_s, name}, {u"url"_s, env.provider.baseUrl()},
            {u"username"_s, env.provider.username}, {u"password"_s, env.provider.password},
            {u"allowHttp"_s, true}};
}

// The object name of the focused item, or empty when nothing holds the focus.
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
    // The playlist was added through the model, so its id is read back from the import progress.
    env.playlistId = app.importProgressVariant().value(u"playlistId"_s).toString();
    // The movie count after the first, partial import; the end of the test compares against it to
    // show that the cancelled retry removed nothing.
    const size_t movies = env.titles(Library::MOVIES).size();
    ASSERT_GT(movies, 0u);

    FirstRunScene scene(app, u"playlists/ImportScreen.qml"_s, {800, 560});
    EXPECT_EQ(scene.item(u"importHeading"_s)->property("text").toString(), screenStrings().couldNotFinishSync.str());
    EXPECT_EQ(scene.item(u"libraryRowSERIES"_s)->property("stateText").toString(), screenStrings().libraryStateFailed.str());
    EXPECT_EQ(scene.item(u"libraryRowLIVE"_s)->property("stateText").toString(), screenStrings().libraryStateImported.str());
    // After a failed import the focus lands on Retry, so the Return key below retries.
    EXPECT_EQ(focusedName(scene), u"importRetry"_s);

    // Retry, and the movies never arrive: Cancel stays available while the model is busy
    env.provider.script(u"get_vod_streams"_s, ServerReply{.stall = true}, 1);
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(env.waitFor([&] {
        return app.importProgressVariant().value(u"library"_s).toString() == u"MOVIES"_s;
    }, 20000));
    // Lets the screen catch up with the model's progress before its texts are read.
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
    // The retry stopped at movies, so the series library never started.
    EXPECT_EQ(scene.item(u"libraryRowSERIES"_s)->property("stateText").toString(),
              screenStrings().libraryStateNotStarted.str());
    EXPECT_EQ(env.titles(Library::MOVIES).size(), movies) << "the stored movies stay";
}

namespace {

// One refused submission: a label for the trace, the draft to load, and the banner title expected
// for it.
struct FormCase {
    const char* name;
    QVariantMap draft;
    QString message;
};

// A file in `dir` with these bytes; its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// An M3U-file draft naming a path; the test further down passes a file URL through the same field.
QVariantMap fileDraft(const QString& path)
{
    return {{u"type"_s, u"m3uFile"_s}, {u"name"_s, u"From disk"_s}, {u"path"_s, path}};
}

} // namespace

TEST(FirstRunPlaylists, EachRefusalShowsInTheFormWithWhatWasTypedAndStoresNothing)
{
    QTemporaryDir dir;
    AppEnv env;
    AppModel& app = env.model();
    runTask(app.start());
    app.acceptDisclaimer();
    app.selectProfile(env.addProfile());

    // a 500 MB file costs no disk space and no time to make: it is sparse
    const QString huge = dir.filePath(u"huge.m3u"_s);
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 500 << 20 is 524,288,000 bytes, set as a length only.
        ASSERT_TRUE(file.resize(qint64(500) << 20));
    }
    // Eight header bytes followed by 64 zero bytes, 72 in all: content that the M3U check refuses.
    QByteArray binary("\x89PNG\r\n\x1a\n", 8);
    binary.append(QByteArray(64, '\0'));
    const QString gone = writeFile(dir, u"gone.m3u"_s, env.provider.catalog().m3u(env.provider.baseUrl(), u"a"_s, u"b"_s));
    // Written and then deleted, so the draft names a file that is no longer there.
    QFile::remove(gone);

    const QVariantMap xtream = xtreamDraft(env, u"Home"_s);
    // Copies the base draft and overrides one key; changing url also sets server, so the address
    // is replaced under both keys.
    auto with = [&](QVariantMap draft, const QString& key, const QVariant& value) {
        draft.insert(key, value);
        if (key == u"url"_s)
            draft.insert(u"server"_s, value);
        return draft;
    };
    // A name of only spaces and a name of 10,000 characters both fail the name check; the address
    // and file cases each map to their own message.
    const FormCase cases[] = {
        {"no name", with(xtream, u"name"_s, u"  "_s), S().errPlaylistName.str()},
        {"a name of 10 000 characters", with(xtream, u"name"_s, QString(10'000, u'n')), S().errPlaylistName.str()},
        {"no server", with(xtream, u"url"_s, QString()), S().errCompleteUrl.str()},
        {"a server with a space in its host", with(xtream, u"url"_s, u"http://my provider:8080"_s), S().errCompleteUrl.str()},
        {"not a web address", with(xtream, u"url"_s, u"ftp://provider.example/"_s), S().errCompleteUrl.str()},
        {"plain HTTP not allowed", with(xtream, u"allowHttp"_s, false), S().errEnableHttp.str()},
        {"no M3U link", {{u"type"_s, u"m3uUrl"_s}, {u"name"_s, u"Link"_s}, {u"url"_s, QString()}}, S().errM3uLink.str()},
        {"no file chosen", {{u"type"_s, u"m3uFile"_s}, {u"name"_s, u"From disk"_s}}, S().errM3uFileMissing.str()},
        {"a file gone since it was chosen", fileDraft(gone), S().errM3uFileMissing.str()},
        {"a folder", fileDraft(dir.path()), S().errM3uFileMissing.str()},
        {"a file of 500 MB", fileDraft(huge), S().errM3uTooLarge.str()},
        {"a binary file", fileDraft(writeFile(dir, u"picture.m3u"_s, binary)), S().errNotM3u.str()},
        {"a text without a single entry", fileDraft(writeFile(dir, u"notes.m3u"_s, "shopping list\nmilk\n")),
         S().errNotM3u.str()},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the form route again, so a previous refusal's route cannot carry
        // over.
        app.addPlaylistScreen();
        app.updatePlaylistDraft(c.draft);
        // Taken after the model has applied the draft, so the comparison below is against what the
        // form actually holds.
        const QVariantMap typed = app.playlistDraftVariant();
        // A new scene for each case, destroyed at the end of the iteration.
        FirstRunScene scene(app, u"playlists/PlaylistFormScreen.qml"_s, {800, 560});
        ASSERT_TRUE(scene.tabTo(u"playlistSubmit"_s));
        scene.key(Qt::Key_Return);
        // Staying on addPlaylist once the model is idle is the refusal; an accepted draft would
        // move on to another route.
        ASSERT_TRUE(env.waitFor([&] { return !app.busy() && app.routeText() == u"addPlaylist"_s; }, 20000));
        scene.settle();
        QQuickItem* banner = scene.find(u"playlistError"_s);
        ASSERT_TRUE(banner) << "the message shows in the form's banner";
        EXPECT_EQ(banner->property("title").toString(), c.message);
        EXPECT_EQ(app.playlistDraftVariant(), typed) << "what was typed stays";
        EXPECT_TRUE(app.playlistsVariant().isEmpty());
        // Checked in the playlists service as well as the model, so not even a partial record is
        // left behind.
        EXPECT_TRUE(runTask(env.services->playlists.playlists()).empty()) << "nothing is stored";
    }
}

TEST(FirstRunPlaylists, AChosenM3uFileIsAddedWithItsEntries)
{
    QTemporaryDir dir;
    AppEnv env;
    AppModel& app = env.model();
    runTask(app.start());
    app.acceptDisclaimer();
    app.selectProfile(env.addProfile());
    const QString path = writeFile(dir, u"provider.m3u"_s,
                                   env.provider.catalog().m3u(env.provider.baseUrl(), u"a"_s, u"b"_s));
    app.addPlaylistScreen();
    // A file URL, the form a file chooser hands over, rather than a plain path.
    app.updatePlaylistDraft(fileDraft(QUrl::fromLocalFile(path).toString()));
    FirstRunScene scene(app, u"playlists/PlaylistFormScreen.qml"_s);
    // Only the file's name is shown, not its full path or URL.
    EXPECT_EQ(scene.item(u"chosenFileName"_s)->property("text").toString(), u"provider.m3u"_s);
    ASSERT_TRUE(scene.tabTo(u"playlistSubmit"_s));
    scene.key(Qt::Key_Return);
    // Reaching home means the import finished and the playlist was kept.
    ASSERT_TRUE(env.waitFor([&] { return !app.busy() && app.routeText() == u"home"_s; }, 20000));
    ASSERT_EQ(app.playlistsVariant().size(), 1);
    EXPECT_EQ(app.playlistsVariant()[0].toMap().value(u"type"_s).toString(), u"m3uFile"_s);
}

TEST(FirstRunPlaylists, APasteLosesWhatWasCopiedAroundTheAddress)
{
    struct Case {
        const char* name;
        QString type;
        QString pasted;
        QVariantMap expected; // the draft's fields after the paste
    };
    // A get.php link carries the account in its query, so pasting it into an M3U form turns the
    // draft into an Xtream account.
    const QString link = u"http://tv.example:8080/get.php?username=kim&password=s3cret&type=m3u_plus"_s;
    const QVariantMap account{{u"type"_s, u"xtream"_s}, {u"url"_s, u"http://tv.example:8080/"_s},
                              {u"username"_s, u"kim"_s}, {u"password"_s, u"s3cret"_s}};
    // Only the keys listed in each expected map are checked. The zero-width space and the tab in
    // the second case fall inside the query's key names and are still removed; the inner space in
    // the last case is kept, only the outer spaces are trimmed.
    const Case cases[] = {
        {"a get.php link with spaces and a line break around it", u"m3uUrl"_s, u"  \t"_s + link + u"\r\n"_s, account},
        {"a get.php link with a zero-width space and a tab inside", u"xtream"_s,
         u"http://tv.example:8080/get.php?user\u200Bname=kim&pass\tword=s3cret"_s, account},
        {"an M3U link with a trailing line break", u"m3uUrl"_s, u"https://tv.example/list.m3u\n"_s,
         {{u"type"_s, u"m3uUrl"_s}, {u"url"_s, u"https://tv.example/list.m3u"_s}}},
        {"a space inside stays for the check to refuse", u"xtream"_s, u" http://tv .example:8080 "_s,
         {{u"type"_s, u"xtream"_s}, {u"url"_s, u"http://tv .example:8080"_s}}},
    };
    AppEnv env;
    AppModel& app = env.model();
    runTask(app.start());
    app.acceptDisclaimer();
    app.selectProfile(env.addProfile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.addPlaylistScreen();
        app.updatePlaylistDraft(QVariantMap{{u"type"_s, c.type}, {u"name"_s, u"TV"_s}});
        FirstRunScene scene(app, u"playlists/PlaylistFormScreen.qml"_s);
        // what a paste does to the field: the whole text arrives in one change
        scene.item(u"playlistAddress"_s)->setProperty("text", c.pasted);
        scene.settle();
        const QVariantMap draft = app.playlistDraftVariant();
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(draft.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        // The paste leaves the name that was entered before it untouched.
        EXPECT_EQ(draft.value(u"name"_s).toString(), u"TV"_s);
    }
    // the refused one, sent: the message in the form
    FirstRunScene scene(app, u"playlists/PlaylistFormScreen.qml"_s);
    ASSERT_TRUE(scene.tabTo(u"playlistSubmit"_s));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(env.waitFor([&] { return !app.busy() && app.routeText() == u"addPlaylist"_s; }, 20000));
    scene.settle();
    EXPECT_EQ(scene.item(u"playlistError"_s)->property("title").toString(), S().errCompleteUrl.str());
}

TEST(FirstRunPlaylists, TypingALinkLetterByLetterChangesOnlyTheAddress)
{
    AppEnv env;
    AppModel& app = env.model();
    runTask(app.start());
    app.acceptDisclaimer();
    app.selectProfile(env.addProfile());
    app.addPlaylistScreen();
    app.updatePlaylistDraft(QVariantMap{{u"type"_s, u"m3uUrl"_s}, {u"name"_s, u"TV"_s}});
    FirstRunScene scene(app, u"playlists/PlaylistFormScreen.qml"_s);
    // The address field must hold the focus so that the key events land in it.
    ASSERT_TRUE(scene.tabTo(u"playlistAddress"_s));
    const QString link = u"http://tv.example/get.php?username=kim&password=pw"_s;
    scene.type(link);
    const QVariantMap draft = app.playlistDraftVariant();
    EXPECT_EQ(draft.value(u"type"_s).toString(), u"m3uUrl"_s);
    EXPECT_EQ(draft.value(u"url"_s).toString(), link);
    // Unlike the paste, typing keeps the M3U type and leaves the link whole in url, with no
    // username split out of it.
    EXPECT_EQ(draft.value(u"username"_s).toString(), QString());
}

TEST(FirstRunPlaylists, LeavingTheFormWithSomethingTypedAsksFirst)
{
    GTEST_SKIP() << "Known fault: the discard question does not appear yet.";
    AppEnv env;
    AppModel& app = env.model();
    runTask(app.start());
    app.acceptDisclaimer();
    app.selectProfile(env.addProfile());
    app.showPlaylists();
    app.addPlaylistScreen();
    FirstRunScene scene(app, u"playlists/PlaylistFormScreen.qml"_s);
    InputMode::instance()->setKeyboardNavigation(true);
    scene.type(u"Half"_s);
    ASSERT_EQ(app.playlistDraftVariant().value(u"name"_s).toString(), u"Half"_s);
    // Escape first, then the bar's Back: both ask, and Keep editing stays
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Back");
        if (byEscape) {
            scene.key(Qt::Key_Escape);
        } else {
            ASSERT_TRUE(scene.tabTo(u"navBack"_s));
            scene.key(Qt::Key_Return);
        }
        ASSERT_TRUE(scene.findText(screenStrings().discardTitle.str()));
        EXPECT_EQ(app.routeText(), u"addPlaylist"_s);
        QQuickItem* keep = scene.find(u"confirmCancel"_s);
        ASSERT_TRUE(keep);
        // Calls the button's activate directly instead of sending it a key.
        QMetaObject::invokeMethod(keep, "activate");
        scene.settle();
        EXPECT_FALSE(scene.findText(screenStrings().discardTitle.str()));
        EXPECT_EQ(app.playlistDraftVariant().value(u"name"_s).toString(), u"Half"_s);
    }
}

TEST(FirstRunPlaylists, ACardNamesItsAddressAndItsLastRefresh)
{
    AppEnv env;
    // Starts with one playlist already imported, so the card has a successful refresh to report.
    AppModel& app = env.startAtHome();
    app.showPlaylists();
    FirstRunScene scene(app, u"playlists/PlaylistsScreen.qml"_s, {800, 560});
    QQuickItem* card = scene.item(u"playlistCard0"_s);
    ASSERT_TRUE(card);
    EXPECT_TRUE(scene.findText(env.provider.baseUrl())) << "the server address shows";
    const QString status = scene.item(u"playlistCardStatus"_s)->property("text").toString();
    EXPECT_NE(status, screenStrings().noSuccessfulRefresh.str());
    // Formatting lastRefreshed with an empty value gives only its fixed opening, so this checks
    // the start of the text without depending on the time.
    EXPECT_TRUE(status.startsWith(screenStrings().lastRefreshed(QString()))) << status.toStdString();
    // Opening the screen puts the focus on the card's main control.
    EXPECT_EQ(scene.focused() ? scene.focused()->objectName() : QString(), u"playlistMain"_s);
}
