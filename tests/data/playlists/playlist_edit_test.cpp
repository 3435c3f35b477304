// The add and edit forms' rules, editing, and the sync engine's read and apply of a playlist.

#include "data/crypto/credential_cipher.h"
#include "core/errors.h"
#include "data/providers/provider_errors.h"
#include "playlist_env.h"
#include "text/message_table.h"

#include <gtest/gtest.h>

namespace {
// Takes the form by value, applies one change and returns the copy, so every case starts from the
// same valid form.
template <class Change>
PlaylistInput changed(PlaylistInput input, Change change)
{
    change(input);
    return input;
}
}

TEST(PlaylistName, IsTrimmedAndLimited)
{
    // Traced from the cases: surrounding spaces are trimmed and up to 80 characters pass, é
    // counted as one. 81 characters, blank, empty, a C0 control (BEL) or a C1 control (U+0085) are
    // refused.
    const struct {
        QString input;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("  Home  "), QStringLiteral("Home")},
        {QString(80, QLatin1Char('x')), QString(80, QLatin1Char('x'))},
        {QString(80, QChar(0x00E9)), QString(80, QChar(0x00E9))},
        {QString(81, QLatin1Char('x')), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("Ho\u0007me"), std::nullopt},
        {QStringLiteral("Ho\u0085me"), std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(PlaylistRepository::validName(c.input), *c.expected);
            continue;
        }
        // A refused name must throw ValidationError carrying errPlaylistName. Returning normally
        // fails the case.
        try {
            PlaylistRepository::validName(c.input);
            ADD_FAILURE() << c.input.toStdString();
        } catch (const ValidationError& e) {
            EXPECT_EQ(e.message(), S().errPlaylistName.str());
        }
    }
}

TEST(PlaylistAdd, BadFormsAreRefusedWithTheirMessageAndStoreNothing)
{
    PlaylistEnv env;
    const PlaylistInput xtream = env.xtreamInput();
    const struct {
        const char* name;
        PlaylistInput input;
        // Each case breaks exactly one field of an otherwise valid form. The last one passes every
        // local check, so the provider's refusal of the login supplies the message.
        QString message;
    } cases[] = {
        {"bad name", changed(xtream, [&](PlaylistInput& i) { i.name = QString(); }), S().errPlaylistName},
        {"no password", changed(xtream, [&](PlaylistInput& i) { i.password = QString(); }), S().errUsernamePassword},
        {"blank user", changed(xtream, [&](PlaylistInput& i) { i.username = QStringLiteral("  "); }), S().errUsernamePassword},
        {"not a URL", changed(xtream, [&](PlaylistInput& i) { i.url = QStringLiteral("ftp://example.com"); }), S().errCompleteUrl},
        {"login in URL", changed(xtream, [&](PlaylistInput& i) { i.url = QStringLiteral("http://a:b@example.com/"); }), S().errCredentialsInUrl},
        {"plain HTTP", changed(xtream, [&](PlaylistInput& i) { i.allowHttp = false; }), S().errEnableHttp},
        {"blank link", changed(env.m3uLinkInput(), [&](PlaylistInput& i) { i.url = QStringLiteral(" "); }), S().errM3uLink},
        {"no file", changed(env.m3uFileInput(), [&](PlaylistInput& i) { i.file = std::optional<M3uFile>(); }), S().errM3uFileMissing},
        {"file without entries", changed(env.m3uFileInput(), [&](PlaylistInput& i) { i.file = M3uFile{QStringLiteral("x.m3u"), QStringLiteral("hello")}; }),
         S().errNotM3u},
        {"account refused", changed(xtream, [&](PlaylistInput& i) { i.password = QStringLiteral("wrong"); }), S().errInactiveAccount},
    };
    for (const auto& c : cases) {
        try {
            runTask(env.playlists.add(c.input));
            ADD_FAILURE() << c.name;
        } catch (const UserFacingError& e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
    }
    // No refused form may leave a playlist row, nor any meta entry behind.
    EXPECT_TRUE(env.database->allPlaylists().empty());
    EXPECT_EQ(env.count("SELECT COUNT(*) AS n FROM meta WHERE key != ?", QString()), 0);
}

TEST(PlaylistEdit, EditFormShowsWhatWasEnteredWithoutThePassword)
{
    PlaylistEnv env;
    const QString xtream = env.add(env.xtreamInput(QStringLiteral("X")));
    const QString link = env.add(env.m3uLinkInput(QStringLiteral("L")));
    const QString file = env.add(env.m3uFileInput(QStringLiteral("F")));

    const auto x = runTask(env.playlists.editable(xtream));
    EXPECT_EQ(x.url, env.provider.baseUrl());
    EXPECT_EQ(x.username, env.provider.username);
    // The stored password is never handed back to the form, while the URL, user and HTTP
    // permission are.
    EXPECT_TRUE(x.password.isEmpty());
    EXPECT_TRUE(x.allowHttp);
    EXPECT_EQ(x.type, PlaylistType::xtream);

    const auto l = runTask(env.playlists.editable(link));
    EXPECT_EQ(l.url, env.m3uUrl());
    EXPECT_TRUE(l.username.isEmpty() && l.password.isEmpty());
    EXPECT_EQ(l.type, PlaylistType::m3uUrl);

    const auto f = runTask(env.playlists.editable(file));
    EXPECT_TRUE(f.url.isEmpty());
    ASSERT_TRUE(f.file);
    EXPECT_EQ(f.file->name, QStringLiteral("list.m3u"));
    // An M3U file playlist keeps the file's name but not its text.
    EXPECT_TRUE(f.file->text.isEmpty());

    // An unknown id is reported with errPlaylistRemoved.
    try {
        runTask(env.playlists.editable(QStringLiteral("missing")));
        ADD_FAILURE();
    } catch (const ProviderException& e) {
        EXPECT_EQ(e.message(), S().errPlaylistRemoved.str());
    }
}

TEST(PlaylistEdit, OnlyAConnectionChangeAsksTheProvider)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const int checks = env.provider.count(QStringLiteral("player_api.php"));
    const QString sealed = env.row(id).credentials;

    // Only the name changes, and the empty password means keep the stored one. update returns
    // false, asks the provider nothing, and leaves the sealed credentials identical.
    EXPECT_FALSE(runTask(env.playlists.update(id, changed(env.xtreamInput(QStringLiteral("Renamed")), [&](PlaylistInput& i) { i.password = QString(); }))));
    EXPECT_EQ(env.provider.count(QStringLiteral("player_api.php")), checks);
    EXPECT_EQ(env.row(id).name, QStringLiteral("Renamed"));
    EXPECT_EQ(env.row(id).credentials, sealed);

    // The provider's password changes first so that the new login passes the account check, which
    // costs one more request.
    env.provider.password = QStringLiteral("changed");
    EXPECT_TRUE(runTask(env.playlists.update(id, changed(env.xtreamInput(), [&](PlaylistInput& i) { i.password = QStringLiteral("changed"); }))));
    EXPECT_EQ(env.provider.count(QStringLiteral("player_api.php")), checks + 1);
    EXPECT_EQ(runTask(env.playlists.readCredentials(env.row(id))).password, QStringLiteral("changed"));

    // A refused new login changes nothing.
    try {
        // A login the provider refuses throws errInactiveAccount, and the stored password is still
        // the previous one.
        runTask(env.playlists.update(id, changed(env.xtreamInput(), [&](PlaylistInput& i) { i.password = QStringLiteral("wrong"); })));
        ADD_FAILURE();
    } catch (const ProviderException& e) {
        EXPECT_EQ(e.message(), S().errInactiveAccount.str());
    }
    EXPECT_EQ(runTask(env.playlists.readCredentials(env.row(id))).password, QStringLiteral("changed"));

    try {
        runTask(env.playlists.update(QStringLiteral("missing"), env.xtreamInput()));
        ADD_FAILURE();
    } catch (const ProviderException& e) {
        EXPECT_EQ(e.message(), S().errPlaylistRemoved.str());
    }
}

TEST(PlaylistEdit, M3uLinkChangesOnlyWhenTheLinkDoes)
{
    PlaylistEnv env;
    const QString id = env.add(env.m3uLinkInput());
    // A new name alone returns false. Changing the link returns true and the new link is what the
    // form shows.
    EXPECT_FALSE(runTask(env.playlists.update(id, env.m3uLinkInput(QStringLiteral("Other name")))));
    EXPECT_EQ(env.row(id).name, QStringLiteral("Other name"));
    EXPECT_TRUE(runTask(env.playlists.update(id, changed(env.m3uLinkInput(), [&](PlaylistInput& i) { i.url = env.m3uUrl() + QStringLiteral("&x=1"); }))));
    EXPECT_EQ(runTask(env.playlists.editable(id)).url, env.m3uUrl() + QStringLiteral("&x=1"));
}

TEST(PlaylistSync, DetailsRoundTripThroughApplyRemote)
{
    PlaylistEnv env;
    const QString xtream = env.add(env.xtreamInput(QStringLiteral("X")));
    const QString link = env.add(env.m3uLinkInput(QStringLiteral("L")));
    const QString file = env.add(env.m3uFileInput(QStringLiteral("F")));

    const auto x = runTask(env.playlists.syncDetails(xtream)).value();
    // Xtream details carry the user and password and no type. An M3U link carries "m3u-url" and
    // empty credentials. File playlists and unknown ids give none.
    EXPECT_EQ(x, (SyncDetails{QStringLiteral("X"), env.provider.baseUrl(), env.provider.username, env.provider.password,
                              std::nullopt}));
    const auto l = runTask(env.playlists.syncDetails(link)).value();
    EXPECT_EQ(l, (SyncDetails{QStringLiteral("L"), env.m3uUrl(), QString(), QString(), QStringLiteral("m3u-url")}));
    EXPECT_FALSE(runTask(env.playlists.syncDetails(file)));
    EXPECT_FALSE(runTask(env.playlists.syncDetails(QStringLiteral("missing"))));

    // Another device: the same records arrive.
    PlaylistEnv other;
    // Applying the same details on a fresh env creates the playlists. A repeat is unchanged, a new
    // name is a rename, and a new password is a connection change that stores the new password.
    EXPECT_EQ(runTask(other.playlists.applyRemote(xtream, x)), RemoteResult::created);
    EXPECT_EQ(runTask(other.playlists.applyRemote(link, l)), RemoteResult::created);
    EXPECT_EQ(runTask(other.playlists.syncDetails(link)), l);
    EXPECT_EQ(runTask(other.playlists.applyRemote(xtream, x)), RemoteResult::unchanged);
    auto renamed = x;
    renamed.name = QStringLiteral("Y");
    EXPECT_EQ(runTask(other.playlists.applyRemote(xtream, renamed)), RemoteResult::renamed);
    renamed.password = QStringLiteral("new");
    EXPECT_EQ(runTask(other.playlists.applyRemote(xtream, renamed)), RemoteResult::connection);
    EXPECT_EQ(runTask(other.playlists.readCredentials(other.row(xtream))).password, QStringLiteral("new"));
    // Details of another type applied to an existing xtream playlist change nothing.
    EXPECT_EQ(runTask(other.playlists.applyRemote(xtream, l)), RemoteResult::unchanged) << "another type stays";
    auto invalidName = l;
    invalidName.name = QString();
    // A new record with an invalid name is still created, named "Playlist".
    EXPECT_EQ(runTask(other.playlists.applyRemote(QStringLiteral("new-id"), invalidName)), RemoteResult::created);
    EXPECT_EQ(other.row(QStringLiteral("new-id")).name, QStringLiteral("Playlist"));

    auto fileType = l;
    fileType.type = QStringLiteral("m3u-file");
    // Both "m3u-file" and an unknown type are refused with errNotM3u, and no row is stored for
    // them.
    for (const auto& type : {QStringLiteral("m3u-file"), QStringLiteral("other")}) {
        fileType.type = type;
        try {
            runTask(other.playlists.applyRemote(QStringLiteral("refused"), fileType));
            ADD_FAILURE() << type.toStdString();
        } catch (const ProviderException& e) {
            EXPECT_EQ(e.message(), S().errNotM3u.str());
        }
    }
    EXPECT_FALSE(other.database->playlist(QStringLiteral("refused")));
}
