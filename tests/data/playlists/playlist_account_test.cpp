// The paths of a playlist's account that the form tests leave out: a login that cannot be opened,
// the edit rules of an Xtream login, editing an M3U file playlist, and what reaches the journal.

#include "core/errors.h"
#include "data/providers/provider_errors.h"
#include "data/sync/sync_journal.h"
#include "playlist_env.h"
#include "support/test_clock.h"
#include "text/message_table.h"

#include <gtest/gtest.h>

namespace {

// A journal that keeps each (key, time) pair in call order, so a test can compare the exact
// sequence of records.
class RecordingJournal : public SyncJournal {
public:
    void record(const QString& key, qint64 at) override { records.emplace_back(key, at); }
    std::vector<std::pair<QString, qint64>> records;
};

// Takes the input by value, applies one change and returns the copy, so each case derives its own
// variant from one base input.
template <class Change>
PlaylistInput changed(PlaylistInput input, Change change)
{
    change(input);
    return input;
}

// The failure's message, or "<no failure>".
template <class Task>
QString failureOf(Task task)
{
    // Only UserFacingError is turned into text; any other exception escapes and fails the test.
    // The fixed "<no failure>" makes a missing failure show up in EXPECT_EQ output.
    try {
        runTask(std::move(task));
    } catch (const UserFacingError& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

// Builds an M3U text with the given number of News channels, each EXTINF line followed by its
// stream URL; playlistFile(3) gives three entries.
QString playlistFile(int channels)
{
    QString text = QStringLiteral("#EXTM3U\n");
    for (int i = 1; i <= channels; ++i)
        text += QStringLiteral("#EXTINF:-1 group-title=\"News\",Channel %1\nhttp://h/live/u/p/%1.ts\n").arg(i);
    return text;
}

} // namespace

// A database moved to a computer with another device key: every step that needs the login says
// so instead of asking the provider with an empty one.
TEST(PlaylistLogin, ALoginSealedUnderAnotherKeyCannotBeUnlocked)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const auto movie = itemModel(runTask(env.playlists.librarySummaries(id, Library::MOVIES))->front());
    PlaylistEnv elsewhere;
    const QString foreign = elsewhere.add(elsewhere.xtreamInput());
    // Copies the login sealed by a second environment into this playlist's row, so this
    // environment holds a login it cannot unseal.
    env.database->connection().execute("UPDATE playlists SET credentials = ? WHERE id = ?",
                                       elsewhere.row(foreign).credentials, id);
    // The provider's request count before the attempts; it must not grow, because a locked login
    // has to fail before any request.
    const int asked = int(env.provider.server().requests().size());

    const QString unlock = S().errUnlockCredentials.str();
    // Sync both throws the message and stores it on the row, and it clears the syncing flag so the
    // playlist is not left marked busy.
    EXPECT_EQ(failureOf(env.playlists.sync(id)), unlock);
    EXPECT_EQ(env.row(id).error, unlock);
    EXPECT_FALSE(env.row(id).syncing);
    EXPECT_EQ(failureOf(env.playlists.resolvePlayback(movie)), unlock);
    EXPECT_EQ(failureOf(env.playlists.loadDetails(movie, true)), unlock);
    EXPECT_EQ(failureOf(env.playlists.readCredentials(env.row(id))), unlock);
    EXPECT_EQ(int(env.provider.server().requests().size()), asked) << "the provider was never asked";

    // The edit form opens without the login, and the sync engine gets no record to share.
    EXPECT_TRUE(runTask(env.playlists.editable(id)).username.isEmpty());
    EXPECT_FALSE(runTask(env.playlists.syncDetails(id)));
    // Entering the login again mends it.
    EXPECT_TRUE(runTask(env.playlists.update(id, env.xtreamInput())));
    EXPECT_EQ(runTask(env.playlists.readCredentials(env.row(id))).password, env.provider.password);
}

TEST(PlaylistEdit, AnXtreamEditNeedsAUsernameAndSomePassword)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput(QStringLiteral("Before")));
    // Written over the credentials column to make the stored login unreadable for the case that
    // needs it.
    const QString unreadable = QStringLiteral("AQID");
    const struct {
        const char* name;
        bool loginUnreadable;
        PlaylistInput input;
        QString message;
    } cases[] = {
        {"blank username", false, changed(env.xtreamInput(), [](PlaylistInput& i) { i.username = QStringLiteral("  "); }),
         S().errUsername},
        {"blank username, new password", false,
         changed(env.xtreamInput(), [](PlaylistInput& i) { i.username = QString(); i.password = QStringLiteral("new"); }),
         S().errUsername},
        {"no password and none stored", true, changed(env.xtreamInput(), [](PlaylistInput& i) { i.password = QString(); }),
         S().errPlaylistPassword},
    };
    // Each case snapshots the row, optionally spoils the login, and then tries an edit that also
    // renames. It checks the message, that the provider was not called and that the name did not
    // change.
    for (const auto& c : cases) {
        const PlaylistRow before = env.row(id);
        // The empty-password case needs an unreadable stored login: normally an empty password
        // means keeping the stored one.
        if (c.loginUnreadable)
            env.database->connection().execute("UPDATE playlists SET credentials = ? WHERE id = ?", unreadable, id);
        const int checks = env.provider.count(QStringLiteral("player_api.php"));
        EXPECT_EQ(failureOf(env.playlists.update(id, changed(c.input, [](PlaylistInput& i) { i.name = QStringLiteral("After"); }))),
                  c.message)
            << c.name;
        EXPECT_EQ(env.provider.count(QStringLiteral("player_api.php")), checks) << c.name;
        EXPECT_EQ(env.row(id).name, QStringLiteral("Before")) << c.name << ": nothing written";
        // Restores the snapshot so the next case starts from the same row, credentials included.
        env.database->putPlaylist(before);
    }
}

TEST(PlaylistEdit, AnM3uFilePlaylistTakesANewFileOrOnlyANewName)
{
    PlaylistEnv env;
    const QString id = env.add(env.m3uFileInput(QStringLiteral("File")));
    // The item count after the first import, to compare with the count after the new file is
    // synced.
    const qint64 imported = env.items(id);
    // The file's text is stored under "m3u-file:" plus the playlist id, which lets the test
    // compare stored text directly.
    const auto storedFile = [&] { return env.database->getMeta(QStringLiteral("m3u-file:") + id); };
    const auto firstFile = storedFile();
    ASSERT_TRUE(firstFile);

    // The edit form hands back the file's name without its text: only the name changes.
    PlaylistInput form = runTask(env.playlists.editable(id));
    form.name = QStringLiteral("Renamed");
    // A rename-only update returns false and leaves the stored file untouched.
    EXPECT_FALSE(runTask(env.playlists.update(id, form)));
    EXPECT_EQ(env.row(id).name, QStringLiteral("Renamed"));
    EXPECT_EQ(storedFile(), firstFile);
    EXPECT_EQ(runTask(env.playlists.editable(id)).file->name, QStringLiteral("list.m3u"));

    // A file without entries is refused and the stored one stays.
    form.file = M3uFile{QStringLiteral("empty.m3u"), QStringLiteral("#EXTM3U\n")};
    EXPECT_EQ(failureOf(env.playlists.update(id, form)), S().errNotM3u.str());
    EXPECT_EQ(storedFile(), firstFile);
    EXPECT_EQ(runTask(env.playlists.editable(id)).file->name, QStringLiteral("list.m3u"));

    // A new file replaces the text the next import reads.
    form.file = M3uFile{QStringLiteral("short.m3u"), playlistFile(3)};
    // Replacing the file returns true. The next sync then imports exactly the three channels of
    // the new text.
    EXPECT_TRUE(runTask(env.playlists.update(id, form)));
    EXPECT_NE(storedFile(), firstFile);
    EXPECT_EQ(runTask(env.playlists.editable(id)).file->name, QStringLiteral("short.m3u"));
    runTask(env.playlists.sync(id));
    EXPECT_NE(env.items(id), imported);
    EXPECT_EQ(env.items(id), 3);
    // The import read the stored text; the provider's download path was never asked.
    EXPECT_EQ(env.provider.count(QStringLiteral("/get.php")), 0) << "a file playlist never downloads";
}

TEST(PlaylistJournal, LocalAddsAndEditsAreRecordedRemoteOnesAreNot)
{
    TestClock wall;
    PlaylistEnv env;
    RecordingJournal journal;
    env.playlists.setJournal(journal);

    // A refused add stores nothing and records nothing.
    EXPECT_NE(failureOf(env.playlists.add(changed(env.xtreamInput(), [](PlaylistInput& i) { i.password = QStringLiteral("wrong"); }), {})),
              QStringLiteral("<no failure>"));
    EXPECT_TRUE(journal.records.empty());

    const QString xtream = env.add(env.xtreamInput(QStringLiteral("X")));
    const QString file = env.add(env.m3uFileInput(QStringLiteral("F")));
    using Records = std::vector<std::pair<QString, qint64>>;
    // Each successful add records one playlist key at the time of the add.
    EXPECT_EQ(journal.records, (Records{{JournalKeys::playlist(xtream), wall.now()}, {JournalKeys::playlist(file), wall.now()}}));

    journal.records.clear();
    wall.advance(5000);
    // A rename with an empty password keeps the stored one and returns false. It is still
    // recorded, so any local edit reaches the journal.
    EXPECT_FALSE(runTask(env.playlists.update(xtream, changed(env.xtreamInput(QStringLiteral("Renamed")), [](PlaylistInput& i) { i.password = QString(); }))));
    env.provider.password = QStringLiteral("changed");
    EXPECT_TRUE(runTask(env.playlists.update(xtream, changed(env.xtreamInput(), [](PlaylistInput& i) { i.password = QStringLiteral("changed"); }))));
    EXPECT_EQ(journal.records, (Records{{JournalKeys::playlist(xtream), wall.now()}, {JournalKeys::playlist(xtream), wall.now()}}));

    // What the sync engine applies came from the journal of another device.
    journal.records.clear();
    // The details that the sync engine would share are the starting point for the changes another
    // device might send.
    const auto details = runTask(env.playlists.syncDetails(xtream)).value();
    auto renamed = details;
    renamed.name = QStringLiteral("Remote name");
    auto moved = renamed;
    moved.password = QStringLiteral("remote");
    // A new name gives renamed, a new password gives connection, an unknown id gives created, and
    // repeating a change already applied gives unchanged. None of them is recorded.
    EXPECT_EQ(runTask(env.playlists.applyRemote(xtream, renamed)), RemoteResult::renamed);
    EXPECT_EQ(runTask(env.playlists.applyRemote(xtream, moved)), RemoteResult::connection);
    EXPECT_EQ(runTask(env.playlists.applyRemote(QStringLiteral("from-elsewhere"), details)), RemoteResult::created);
    EXPECT_EQ(runTask(env.playlists.applyRemote(xtream, moved)), RemoteResult::unchanged);
    EXPECT_TRUE(journal.records.empty());
}
