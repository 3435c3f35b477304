/*
 * Tests UserRepository over the store fixture's database and key-value store. Profiles are kept as
 * a JSON list under ProfileList::key, in creation order, and each read goes to the store. A
 * successful change is recorded in the journal and announced to onProfilesChanged listeners, while
 * a refused one leaves the stored text untouched. Remote profiles and progress are merged by their
 * own rules and never journalled. Deleting a profile takes its favorites and progress with it.
 */
#include "data/profiles/user_repository.h"

#include "core/errors.h"
#include "data/profiles/profile_list.h"
#include "support/event_loop.h"
#include "support/printers.h"
#include "support/store_fixture.h"
#include "text/message_table.h"

namespace {

class UserRepositoryTest : public StoreTest {
protected:
    UserRepositoryTest()
    {
        // The journal attached here records each journalled key with "@" and its time in
        // journal.calls. The listener counts announcements in changes, and its handle is held for
        // the fixture's life.
        users = std::make_unique<UserRepository>(*database, kv());
        users->setJournal(journal);
        unsubscribe = users->onProfilesChanged([this] { ++changes; });
    }

    Profile save(std::optional<QString> id, const QString& name, int avatar = 0)
    {
        // runTask drives the task to its end and returns its result. Exceptions escape it, which
        // failure relies on.
        return runTask(users->saveProfile(std::move(id), name, avatar));
    }
    // The message of the ValidationError the task raised, or nothing when it succeeded.
    template <class T>
    QString failure(QCoro::Task<T>&& task)
    {
        try {
            runTask(std::move(task));
        } catch (const ValidationError& error) {
            return error.message();
        }
        return {};
    }
    PlaybackProgress progressOf(const QString& profileId, const QString& contentId, qint64 position, qint64 updatedAt)
    {
        // Every progress row is a MOVIE of playlist "p" with a duration of 6,000,000 ms. Only the
        // profile, title, position and time vary.
        return {profileId, "p", contentId, ContentKind::MOVIE, position, 6'000'000, updatedAt};
    }
    // The raw stored text, so a test can tell whether a call rewrote it.
    std::optional<QString> stored() { return kv().get(ProfileList::key); }

    std::unique_ptr<UserRepository> users;
    UserRepository::Unsubscribe unsubscribe;
    int changes = 0;
};

} // namespace

TEST_F(UserRepositoryTest, SavesProfilesInCreationOrderWithUniqueNames)
{
    // "  Sam " is stored trimmed to "Sam". The JSON holds id, name and avatar in creation order.
    const Profile sam = save({}, "  Sam ", 101);
    const Profile ana = save({}, "Ana", 4);
    EXPECT_EQ(sam.name, "Sam");
    EXPECT_EQ(users->profiles(), std::vector<Profile>({sam, ana}));
    EXPECT_EQ(stored(), QString(R"([{"id":"%1","name":"Sam","avatar":101},{"id":"%2","name":"Ana","avatar":4}])")
                            .arg(sam.id, ana.id));

    struct Refusal {
        std::optional<QString> id;
        QString name;
        int avatar;
        QString message;
    };
    // Names clash regardless of letter case and after trimming: "SAM" and " ana" clash, and
    // renaming Ana to "sam" clashes with Sam. An unknown id gives errProfileMissing. Avatar 5 and
    // a 31-character name break the rules.
    const Refusal refusals[] = {
        {{}, "SAM", 0, S().errProfileNameInUse},
        {{}, " ana", 0, S().errProfileNameInUse},
        {ana.id, "sam", 0, S().errProfileNameInUse},
        {"missing", "Lee", 0, S().errProfileMissing},
        {{}, "Lee", 5, S().errAvatar},
        {{}, "", 0, S().errProfileName},
        {{}, QString(31, QChar('x')), 0, S().errProfileNameLength},
        {{}, "L\u0007ee", 0, S().errControlCharacters},
    };
    const auto before = stored();
    for (const auto& r : refusals)
        EXPECT_EQ(failure(users->saveProfile(r.id, r.name, r.avatar)), r.message) << r.name.toStdString();
    // None of the refusals rewrote the list or announced a change; changes stays at the two saves.
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(changes, 2);

    // renaming a profile to its own name in other letter case, in place
    const Profile renamed = save(sam.id, "SAM", 227);
    EXPECT_EQ(renamed, (Profile{sam.id, "SAM", 227}));
    EXPECT_EQ(users->profiles(), std::vector<Profile>({renamed, ana}));
    const QString at = "@" + QString::number(clock.now());
    // One journal entry per successful save, each the profile's key followed by "@" and the
    // clock's time: Sam, Ana, then Sam again for the rename.
    EXPECT_EQ(journal.calls, QStringList({R"(["profile",")" + sam.id + "\"]" + at, R"(["profile",")" + ana.id + "\"]" + at,
                                          R"(["profile",")" + sam.id + "\"]" + at}));
    EXPECT_EQ(changes, 3);

    // read from the store each time: another repository over the same file sees the list
    reopen();
    // Built directly on the reopened database, without the fixture's listener or journal.
    EXPECT_EQ(UserRepository(*database, kv()).profiles(), std::vector<Profile>({renamed, ana}));
}

TEST_F(UserRepositoryTest, UnreadableStoredListsReadAsTheirValidRowsAndStayUntilTheNextSave)
{
    struct Case {
        QString text;
        std::vector<Profile> read;
    };
    // Only an array is read, and entries without a non-empty string id or a string name are
    // skipped, as is a string avatar. Numeric avatars are cut toward zero, so 3.9 gives 3 and -2.5
    // gives -2, while 1e300 reads as -1. Invalid avatars and control characters are kept on read.
    const Case cases[] = {
        {"not json", {}},
        {R"({"id":"a","name":"A","avatar":0})", {}},
        {R"("a")", {}},
        {"", {}},
        {R"([{"id":"a","name":"A","avatar":3.9},{"id":7,"name":"B","avatar":0},{"id":"c","name":null,"avatar":0},)"
         R"({"id":"d","name":"D","avatar":"4"},"e",null,{"id":"","name":"F","avatar":0},{"name":"G","avatar":0},)"
         R"({"id":"h","name":"H\u0007","avatar":-2.5}])",
         {{"a", "A", 3}, {"h", "H\u0007", -2}}},
        {R"([{"id":"big","name":"Big","avatar":1e300}])", {{"big", "Big", -1}}},
    };
    for (const auto& c : cases) {
        kv().set(ProfileList::key, c.text);
        EXPECT_EQ(users->profiles(), c.read) << c.text.toStdString();
        // neither a refused save, a deletion of an absent id nor a remote row of no change rewrites it
        EXPECT_FALSE(failure(users->saveProfile({}, "", 0)).isEmpty());
        runTask(users->deleteProfile("absent"));
        // Only the case whose first row is ("a", "A", 3) has a valid avatar. It applies that row
        // unchanged, which must not rewrite the list.
        if (!c.read.empty() && ProfileRules::validAvatar(c.read[0].avatar))
            runTask(users->applyRemoteProfile(c.read[0].id, c.read[0].name, c.read[0].avatar));
        EXPECT_EQ(stored(), c.text) << c.text.toStdString();
    }
    // the next successful save writes the rows that could be read, and the new one
    const Profile lee = save({}, "Lee");
    EXPECT_EQ(users->profiles(), std::vector<Profile>({{"big", "Big", -1}, lee}));
}

TEST_F(UserRepositoryTest, DeletingAProfileRemovesItsFavoritesAndProgressOnly)
{
    const Profile sam = save({}, "Sam");
    const Profile ana = save({}, "Ana");
    // Both profiles watch and favorite the same title, so deleting one must leave the other's
    // rows.
    for (const auto& id : {sam.id, ana.id}) {
        runTask(users->saveProgress(progressOf(id, "p:MOVIE:1", 60000, 10)));
        database->putFavorite({id, "p", "p:MOVIE:1", ContentKind::MOVIE, 1});
    }
    // rows of a profile id no longer listed are removed too
    database->putFavorite({"ghost", "p", "p:MOVIE:1", ContentKind::MOVIE, 1});
    int announced = 0;
    // The database's change bus is counted only when one announcement names progress and favorites
    // together.
    const auto unsubscribeBus = database->changes().subscribe([&](StoreSet stores) {
        announced += stores.contains(Store::progress) && stores.contains(Store::favorites);
    });
    journal.calls.clear();
    changes = 0;

    runTask(users->deleteProfile(sam.id));
    EXPECT_EQ(users->profiles(), std::vector<Profile>({ana}));
    EXPECT_EQ(runTask(users->progress()), std::vector<PlaybackProgress>({progressOf(ana.id, "p:MOVIE:1", 60000, 10)}));
    // Two favorites remain, Ana's and ghost's: deleting Sam did not yet touch ghost's row.
    EXPECT_EQ(database->allFavorites().size(), 2u);
    EXPECT_EQ(journal.calls, QStringList({R"(["profile",")" + sam.id + "\"]@" + QString::number(clock.now())}));
    EXPECT_EQ(changes, 1);

    // Removes ghost's favorite although ghost is not a listed profile. The list and the single
    // journal entry stay as they were.
    runTask(users->deleteProfile("ghost", false));
    EXPECT_EQ(database->allFavorites(), std::vector<FavoriteRow>({{ana.id, "p", "p:MOVIE:1", ContentKind::MOVIE, 1}}));
    EXPECT_EQ(users->profiles(), std::vector<Profile>({ana}));
    EXPECT_EQ(journal.calls.size(), 1);
    // Lets queued announcements reach the bus subscriber before counting them.
    runOneTurn();
    EXPECT_EQ(announced, 1);
    unsubscribeBus();
}

TEST_F(UserRepositoryTest, ProgressIsCheckedJournalledAndForgottenForward)
{
    const Profile sam = save({}, "Sam");
    journal.calls.clear();
    // A negative position or a negative duration is refused. A row of an unknown profile is
    // dropped silently, with nothing stored or journalled.
    EXPECT_EQ(failure(users->saveProgress(progressOf(sam.id, "p:MOVIE:1", -1, 10))), "Invalid progress");
    auto noDuration = progressOf(sam.id, "p:MOVIE:1", 10, 10);
    noDuration.durationMs = -1;
    EXPECT_EQ(failure(users->saveProgress(noDuration)), "Invalid progress");
    // progress of a profile that does not exist is dropped without failing
    runTask(users->saveProgress(progressOf("ghost", "p:MOVIE:1", 60000, 10)));
    EXPECT_TRUE(runTask(users->progress()).empty());
    EXPECT_TRUE(journal.calls.isEmpty());

    runTask(users->saveProgress(progressOf(sam.id, "p:MOVIE:old", 60000, 5)));
    runTask(users->saveProgress(progressOf(sam.id, "p:MOVIE:new", 70000, 20)));
    runTask(users->saveProgress(progressOf(sam.id, "p:MOVIE:zero", 0, 15)));
    // Read back newest first by updatedAt (20, 15, then 5), while the journal keeps the save
    // order.
    EXPECT_EQ(runTask(users->progress()),
              std::vector<PlaybackProgress>({progressOf(sam.id, "p:MOVIE:new", 70000, 20),
                                             progressOf(sam.id, "p:MOVIE:zero", 0, 15),
                                             progressOf(sam.id, "p:MOVIE:old", 60000, 5)}));
    const auto key = [&](const QString& id) {
        return JournalKeys::progress(sam.id, "p", id, ContentKind::MOVIE);
    };
    EXPECT_EQ(journal.calls, QStringList({key("p:MOVIE:old") + "@5", key("p:MOVIE:new") + "@20", key("p:MOVIE:zero") + "@15"}));
    journal.calls.clear();

    const auto item = [](const QString& id) {
        CatalogItem item;
        item.id = id;
        item.playlistId = "p";
        item.kind = ContentKind::MOVIE;
        return item;
    };
    // a position already at 0, and a title never watched: nothing written or recorded
    runTask(users->forgetProgress(sam.id, item("p:MOVIE:zero")));
    runTask(users->forgetProgress(sam.id, item("p:MOVIE:never")));
    EXPECT_TRUE(journal.calls.isEmpty());
    // The zero row keeps its updatedAt of 15, so forgetting it wrote nothing.
    EXPECT_EQ(database->progress(sam.id, "p", "p:MOVIE:zero", ContentKind::MOVIE)->updatedAt, 15);

    // the reset's time is now, or just after the old time when that lies ahead of this clock
    const qint64 future = clock.now() + 60'000;
    runTask(users->saveProgress(progressOf(sam.id, "p:MOVIE:ahead", 80000, future)));
    journal.calls.clear();
    // Forgetting sets the position to 0 and the time to the later of now and the old time + 1.
    // "old" at 5 takes now; "ahead" at now + 60,000 takes future + 1, so the reset still counts as
    // newer.
    runTask(users->forgetProgress(sam.id, item("p:MOVIE:old")));
    runTask(users->forgetProgress(sam.id, item("p:MOVIE:ahead")));
    EXPECT_EQ(database->progress(sam.id, "p", "p:MOVIE:old", ContentKind::MOVIE),
              (PlaybackProgress{sam.id, "p", "p:MOVIE:old", ContentKind::MOVIE, 0, 6'000'000, clock.now()}));
    EXPECT_EQ(database->progress(sam.id, "p", "p:MOVIE:ahead", ContentKind::MOVIE)->updatedAt, future + 1);
    EXPECT_EQ(journal.calls, QStringList({key("p:MOVIE:old") + "@" + QString::number(clock.now()),
                                          key("p:MOVIE:ahead") + "@" + QString::number(future + 1)}));
}

TEST_F(UserRepositoryTest, RemoteProfilesTakeTheirNamesWithinTheLimits)
{
    const Profile sam = save({}, "Sam", 3);
    journal.calls.clear();
    changes = 0;
    struct Case {
        QString id;
        QString name;
        int avatar;
        Profile stored;
    };
    // A blank name becomes "Profile", and an invalid avatar (300, 99) becomes 0. Names are cut to
    // 30 code units: 35 n's give 30, and an emoji that would straddle the limit is dropped whole,
    // leaving 29. Each new id is appended at the end of the list.
    const Case cases[] = {
        {"r1", "  ", 2, {"r1", "Profile", 2}},
        {"r2", "Remote", 300, {"r2", "Remote", 0}},
        {"r3", QString(35, QChar('n')), 227, {"r3", QString(30, QChar('n')), 227}},
        // a character of two code units is not cut in half
        {"r4", QString(29, QChar('n')) + u"\U0001F600"_qs, 4, {"r4", QString(29, QChar('n')), 4}},
        // duplicate names and control characters come through as they are
        {"r5", "sam\u0007", 99, {"r5", "sam\u0007", 0}},
        {"r6", "SAM", 1, {"r6", "SAM", 1}},
    };
    for (const auto& c : cases) {
        runTask(users->applyRemoteProfile(c.id, c.name, c.avatar));
        EXPECT_EQ(users->profiles().back(), c.stored) << c.id.toStdString();
    }
    EXPECT_EQ(changes, 6);
    // A remote profile with an empty id is ignored: still seven profiles (Sam and six remote) and
    // no announcement.
    runTask(users->applyRemoteProfile("", "Nobody", 0));
    EXPECT_EQ(users->profiles().size(), 7u);
    EXPECT_EQ(changes, 6);
    // an existing profile is replaced in place; a row of no change is not announced
    runTask(users->applyRemoteProfile(sam.id, "Samuel", 3));
    runTask(users->applyRemoteProfile(sam.id, "Samuel", 3));
    EXPECT_EQ(users->profiles().front(), (Profile{sam.id, "Samuel", 3}));
    EXPECT_EQ(users->profiles().size(), 7u);
    // Only the first "Samuel" update announced; the identical second one did not. Nothing remote
    // is journalled.
    EXPECT_EQ(changes, 7);
    EXPECT_TRUE(journal.calls.isEmpty());
}

TEST_F(UserRepositoryTest, RemoteProgressNewerWinsForKnownProfiles)
{
    const Profile sam = save({}, "Sam");
    runTask(users->saveProgress(progressOf(sam.id, "p:MOVIE:1", 60000, 100)));
    journal.calls.clear();
    struct Case {
        const char* what;
        PlaybackProgress remote;
        std::optional<PlaybackProgress> local;
    };
    // A remote row replaces the local one only when its updatedAt is strictly later: 99 and 100
    // lose against 100, and 101 wins. A new title is added. An unknown profile or a negative
    // position is dropped.
    const Case cases[] = {
        {"older", progressOf(sam.id, "p:MOVIE:1", 1, 99), progressOf(sam.id, "p:MOVIE:1", 60000, 100)},
        {"equal", progressOf(sam.id, "p:MOVIE:1", 2, 100), progressOf(sam.id, "p:MOVIE:1", 60000, 100)},
        {"newer", progressOf(sam.id, "p:MOVIE:1", 3, 101), progressOf(sam.id, "p:MOVIE:1", 3, 101)},
        {"new row", progressOf(sam.id, "p:MOVIE:2", 4, 1), progressOf(sam.id, "p:MOVIE:2", 4, 1)},
        {"unknown profile", progressOf("ghost", "p:MOVIE:1", 5, 500), std::nullopt},
        {"negative", progressOf(sam.id, "p:MOVIE:3", -5, 500), std::nullopt},
    };
    for (const auto& c : cases) {
        runTask(users->applyRemoteProgress(c.remote));
        EXPECT_EQ(database->progress(c.remote.profileId, "p", c.remote.contentId, ContentKind::MOVIE), c.local) << c.what;
    }
    EXPECT_TRUE(journal.calls.isEmpty());
}

// Listeners run in subscription order. The first save calls first, which unsubscribes second, yet
// second still runs for that save. The second save calls only first, and after first() is called
// nobody runs.
TEST_F(UserRepositoryTest, ListenersRunInOrderAndCanLeave)
{
    QStringList calls;
    UserRepository::Unsubscribe second;
    const auto first = users->onProfilesChanged([&] {
        calls.append("first");
        // leaving during a call: the copy taken before the calls still reaches the second
        second();
    });
    second = users->onProfilesChanged([&] { calls.append("second"); });
    save({}, "Sam");
    save({}, "Ana");
    EXPECT_EQ(calls, QStringList({"first", "second", "first"}));
    first();
    save({}, "Lee");
    EXPECT_EQ(calls.size(), 3);
}
