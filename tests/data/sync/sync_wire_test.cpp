/*
 * Checks the sync wire format at both ends. The first test runs a full round trip: it pushes
 * account rows and profile rows through the API fixture, pulls from cursor 0, and expects every
 * row back unchanged. The remaining tests need no backend. They pin the exact JSON of push bodies
 * and how a pull page tolerates bad rows: each is dropped and counted. They also check that a page
 * header that cannot be followed is refused, and how a push reply's id map is filtered. The two
 * helpers turn objects into bytes and back, so expectations can be written as literal JSON.
 */
#include "sync_api_fixture.h"

#include "data/sync/sync_wire.h"
#include "text/message_table.h"

#include <QJsonArray>
#include <QJsonDocument>

using SyncWire::AccountChanges;
using SyncWire::Favorite;
using SyncWire::Profile;
using SyncWire::ProfileChanges;
using SyncWire::ProfileData;
using SyncWire::Progress;
using SyncWire::PullPage;
using SyncWire::PushReply;
using SyncWire::Settings;
using WirePlaylist = SyncWire::Playlist;

namespace {

// QJsonObject keeps its keys sorted, so compact output lists members alphabetically; the expected
// strings below are written in that order.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Invalid text or a non-object document gives an empty object rather than an error. A typo in an
// expectation therefore shows up as a mismatch, not a parse failure.
QJsonObject parsed(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// The playlist payload is sealed with the derived keys before it is pushed. This lets the last
// check prove that the pulled payload is still openable, not just equal.
TEST_F(SyncApiTest, RowsPushedComeBackFromAPullAsTheyWent)
{
    signIn();
    const SyncKeys keys = runTask(deriveSyncKeys("wire", newSalt(), 10));
    runTask(api->createKeyParameters({newSalt(), 10, keys.verifier}));
    const QString payload = runTask(sealPlaylist(keys, "pl-1", {"Home", "http://tv.example", "ann", "pw"}));

    // Members in order: verifier, profiles, playlists, settings. There is one live row and one
    // tombstone from removed() for profiles and for playlists, and the live profile name is
    // non-ASCII, so both row shapes and the text must survive the trip.
    const AccountChanges account{
        keys.verifier,
        {{"pr-1", "Ann \u00e9", 3, 1000, false}, Profile::removed("pr-2", 1001)},
        {{"pl-1", playlistFingerprint(keys, "http://tv.example", "ann"), payload, 1002, false},
         WirePlaylist::removed("pl-2", 1003)},
        Settings{QStringLiteral("pl-1"), 1004},
    };
    // Members in order: verifier, progress, favorites, preferences, sorting, profile settings.
    // Sorting is left empty on purpose, so the pull must also return none (checked below).
    // Preferences carry an object and profile settings an array, so both kinds of free JSON are
    // covered.
    const ProfileChanges profile{
        keys.verifier,
        {{"pr-1", "pl-1", "movie:42", ContentKind::MOVIE, 61'000, 5'400'000, 1005}},
        {{"pr-1", "pl-1", "series:7", ContentKind::SERIES, 900, 1006, true}},
        {{"pr-1", QJsonObject{{"speed", 1.5}}, 1007}},
        {},
        {{"pr-1", QJsonArray{"a", 1}, 1008}},
    };
    runTask(api->push(account.toJson()));
    runTask(api->push(profile.toJson()));

    // Pulling from cursor 0 asks for everything. more being false means the whole set fits in this
    // one page.
    const PullPage page = PullPage::fromJson(runTask(api->pull(0)));
    EXPECT_EQ(page.verifier, keys.verifier);
    EXPECT_EQ(page.cursor, 8);
    EXPECT_FALSE(page.more);
    EXPECT_EQ(page.skippedRows, 0);
    EXPECT_EQ(page.profiles, account.profiles);
    EXPECT_EQ(page.playlists, account.playlists);
    EXPECT_EQ(page.settings, account.settings);
    EXPECT_EQ(page.progress, profile.progress);
    EXPECT_EQ(page.favorites, profile.favorites);
    EXPECT_EQ(page.preferences, profile.preferences);
    EXPECT_TRUE(page.sorting.isEmpty());
    EXPECT_EQ(page.profileSettings, profile.profileSettings);
    // Only the original keys can open the pulled payload and recover the password, so this proves
    // the payload came back intact.
    EXPECT_EQ(runTask(openPlaylist(keys, "pl-1", page.playlists[0].payload)).password, "pw");
}

// Tombstones are written with fixed filler: name and fingerprint "-", avatar 0, empty payload.
// Absent settings become an explicit null rather than a missing key.
TEST(SyncWireFormat, PushShapes)
{
    const AccountChanges account{"v", {Profile::removed("p", 5)}, {WirePlaylist::removed("l", 6)}, std::nullopt};
    EXPECT_EQ(compact(account.toJson()),
              QByteArray(R"({"playlists":[{"deleted":true,"fingerprint":"-","id":"l","payload":"","updated_at":6}],)"
                         R"("profiles":[{"avatar":0,"deleted":true,"id":"p","name":"-","updated_at":5}],)"
                         R"("settings":null,"verifier":"v"})"));
    const AccountChanges noActive{"v", {}, {}, Settings{std::nullopt, 9}};
    // A settings row with no active playlist still carries the key, with the value null.
    EXPECT_EQ(noActive.toJson().value("settings").toObject(), parsed(R"({"active_playlist_id":null,"updated_at":9})"));

    // sorting and profile settings travel only when there are some
    const ProfileChanges empty{"v"};
    // Progress, favorites and preferences are always present, even as empty arrays.
    EXPECT_EQ(compact(empty.toJson()), QByteArray(R"({"favorites":[],"preferences":[],"progress":[],"verifier":"v"})"));
    ProfileChanges sorted{"v"};
    sorted.sorting.append({"p", QJsonObject{}, 1});
    EXPECT_TRUE(sorted.toJson().contains("sorting"));
    EXPECT_FALSE(sorted.toJson().contains("profile_settings"));
    // toString hides the row's fields, so logging a playlist does not print its id or payload.
    EXPECT_EQ(WirePlaylist::removed("l", 1).toString(), "SyncWire::Playlist([redacted])");
}

// Rows are checked one by one. In profiles, an avatar given as text, a fractional updated_at and a
// numeric id each drop only their own row. Playlists lose the row lacking "deleted" and the bare
// string. Progress keeps only EPISODE: the kind must match the enum name exactly, so both "FILM"
// and "movie" are skipped.
TEST(SyncWireFormat, PullSkipsRowsOfTheWrongShape)
{
    const QJsonObject page = parsed(R"({
        "verifier": "v", "cursor": 12, "more": true,
        "profiles": [
            {"id": "p", "name": "n", "avatar": 2, "updated_at": 1, "deleted": false},
            {"id": "p", "name": "n", "avatar": "2", "updated_at": 1, "deleted": false},
            {"id": "p", "name": "n", "avatar": 2, "updated_at": 1.5, "deleted": false},
            {"id": 5, "name": "n", "avatar": 2, "updated_at": 1, "deleted": false}
        ],
        "playlists": [{"id": "l", "fingerprint": "f", "payload": "x", "updated_at": 1}, "row"],
        "progress": [
            {"profile_id": "p", "playlist_id": "l", "content_ref": "c", "kind": "EPISODE", "position_ms": 1, "duration_ms": 2, "updated_at": 3},
            {"profile_id": "p", "playlist_id": "l", "content_ref": "c", "kind": "FILM", "position_ms": 1, "duration_ms": 2, "updated_at": 3},
            {"profile_id": "p", "playlist_id": "l", "content_ref": "c", "kind": "movie", "position_ms": 1, "duration_ms": 2, "updated_at": 3}
        ],
        "favorites": {"not": "an array"},
        "preferences": [{"profile_id": "p", "updated_at": 1}, {"profile_id": "p", "data": null, "updated_at": 1}],
        "settings": "none"
    })");
    const PullPage read = PullPage::fromJson(page);
    EXPECT_EQ(read.cursor, 12);
    EXPECT_TRUE(read.more);
    EXPECT_EQ(read.profiles, (QList<Profile>{{"p", "n", 2, 1, false}}));
    EXPECT_TRUE(read.playlists.isEmpty());
    EXPECT_EQ(read.progress, (QList<Progress>{{"p", "l", "c", ContentKind::EPISODE, 1, 2, 3}}));
    EXPECT_TRUE(read.favorites.isEmpty());
    // A preference with "data" missing is skipped, but one with an explicit null is kept with a
    // null value.
    EXPECT_EQ(read.preferences, (QList<ProfileData>{{"p", QJsonValue::Null, 1}}));
    // Settings that are not an object come back as nullopt without adding to skippedRows, as the
    // count of 9 below shows.
    EXPECT_EQ(read.settings, std::nullopt);
    // 3 profiles, 2 playlists, 2 progress rows, the favorites member, 1 preference
    EXPECT_EQ(read.skippedRows, 9);

    // Each of these settings is refused: null, an array, a numeric active playlist id, and an
    // object lacking updated_at.
    for (const QByteArray& settings :
         {QByteArray("null"), QByteArray("[]"), QByteArray(R"({"active_playlist_id":3,"updated_at":1})"),
          QByteArray(R"({"active_playlist_id":"l"})")}) {
        const PullPage withSettings = PullPage::fromJson(parsed(R"({"verifier":"v","cursor":0,"more":false,"settings":)" + settings + "}"));
        EXPECT_EQ(withSettings.settings, std::nullopt) << settings.toStdString();
    }
    // A null active playlist id is accepted when updated_at is present, which is the shape a push
    // of Settings{nullopt, …} produces.
    EXPECT_EQ(PullPage::fromJson(parsed(R"({"verifier":"v","cursor":0,"more":false,"settings":{"active_playlist_id":null,"updated_at":4}})"))
                  .settings,
              (Settings{std::nullopt, 4}));
}

// Unlike rows, the header must be usable. These inputs are a missing or null verifier, a cursor
// that is text, negative or fractional, and a missing "more". Each throws a SyncError of kind
// server with the reply message instead of yielding a page.
TEST(SyncWireFormat, APageThatCannotBeFollowedIsAnUnexpectedReply)
{
    for (const QByteArray& head : {QByteArray(R"({"cursor":1,"more":false})"), QByteArray(R"({"verifier":null,"cursor":1,"more":false})"),
                                   QByteArray(R"({"verifier":"v","cursor":"1","more":false})"),
                                   QByteArray(R"({"verifier":"v","cursor":-1,"more":false})"),
                                   QByteArray(R"({"verifier":"v","cursor":1.5,"more":false})"),
                                   QByteArray(R"({"verifier":"v","cursor":1})")}) {
        try {
            PullPage::fromJson(parsed(head));
            // Reached only when fromJson returned normally; the head is printed to name the case.
            ADD_FAILURE() << head.toStdString();
        } catch (const SyncError& error) {
            EXPECT_EQ(error.kind(), SyncErrorKind::server);
            EXPECT_EQ(error.message(), S().errSyncReply);
        }
    }
}

// A missing reply gives empty maps. Only entries whose value is a non-empty string survive, so
// "c":5 and "d":"" are dropped, and unknown top-level members such as "other" are ignored.
TEST(SyncWireFormat, PushRepliesMapPushedIdsToHeldOnes)
{
    EXPECT_TRUE(PushReply::fromJson(std::nullopt).profiles.isEmpty());
    const PushReply reply = PushReply::fromJson(
        parsed(R"({"profiles":{"a":"b","c":5,"d":""},"playlists":{"x":"y"},"other":1})"));
    EXPECT_EQ(reply.profiles, (QHash<QString, QString>{{"a", "b"}}));
    EXPECT_EQ(reply.playlists, (QHash<QString, QString>{{"x", "y"}}));
}
