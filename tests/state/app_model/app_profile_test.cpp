/*
 * These tests drive a model started at home through profile editing, deleting and per-profile
 * settings, and check both the model's state and the stores behind it. Each test builds its own
 * environment and acts only through the model's actions. Where the model works asynchronously, the
 * test waits with waitIdle or waitFor before reading state(). The named helper turns a profile
 * name into the profile record, so a test can check both that a profile exists and what its fields
 * hold.
 */
#include "app_play_env.h"

#include "data/settings/profile_settings.h"
#include "data/storage/key_value_store.h"
#include "support/store_fixture.h"
#include "text/message_table.h"

using namespace Qt::StringLiterals;

namespace {

// Scans the model's current profile list and returns a copy of the first profile whose name
// matches exactly, case included, or nullopt when none does.
std::optional<Profile> named(AppModel& app, const QString& name)
{
    for (const Profile& profile : app.state().profiles)
        if (profile.name == name)
            return profile;
    return std::nullopt;
}

} // namespace

TEST(AppProfiles, CreateRenameAndBrokenRulesStayInTheEditor)
{
    AppEnv env;
    AppModel& app = env.startAtHome();

    // An empty id opens the editor for a new profile, so the route is edit and there is no profile
    // id being edited.
    app.editProfile(u""_s);
    EXPECT_EQ(app.state().route, AppRoute::edit);
    EXPECT_EQ(app.editingProfileIdText(), QString());
    // The name is padded with spaces, and the lookup for "Bea" below passes only if the saved name
    // was trimmed.
    app.saveProfile(u"  Bea  "_s, 101);
    ASSERT_TRUE(waitIdle(env, app));
    EXPECT_EQ(app.state().route, AppRoute::profiles);
    // The route has already changed, but the refreshed list may arrive later, so the test waits
    // for it before reading the new id.
    ASSERT_TRUE(env.waitFor([&] { return named(app, u"Bea"_s).has_value(); }));
    const QString bea = named(app, u"Bea"_s)->id;

    struct Case {
        const char* name;
        QString profileName;
        int avatar;
        QString message;
    };
    // Each case breaks exactly one rule. 31 characters is one more than the limit, and "ANA"
    // collides with the environment's own "Ana" profile regardless of case, which is also why the
    // profile count ends at 2.
    const Case cases[] = {
        {"a blank name", u"   "_s, 1, S().errProfileName},
        {"a name over 30 characters", QString(31, u'x'), 1, S().errProfileNameLength},
        {"a control character", u"Be\u0007a"_s, 1, S().errControlCharacters},
        {"a name another profile has, in any case", u"ANA"_s, 1, S().errProfileNameInUse},
        {"an avatar code that names no face", u"Bea"_s, 99, S().errAvatar},
    };
    // Each round reopens the editor on Bea. A rejected save must set the case's message, stay on
    // the edit route with Bea still being edited, and leave the avatar stored by the first save
    // untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.editProfile(bea);
        app.saveProfile(c.profileName, c.avatar);
        ASSERT_TRUE(waitIdle(env, app));
        EXPECT_EQ(app.state().error, c.message);
        EXPECT_EQ(app.state().route, AppRoute::edit);
        EXPECT_EQ(app.state().editingProfileId, bea);
        EXPECT_EQ(named(app, u"Bea"_s)->avatar, 101);
    }

    // Reopening the editor clears the error left by the last rejected case.
    app.editProfile(bea);
    EXPECT_EQ(app.state().error, std::nullopt);
    app.saveProfile(u"Beatriz"_s, 2);
    ASSERT_TRUE(waitIdle(env, app));
    EXPECT_EQ(app.state().route, AppRoute::profiles);
    ASSERT_TRUE(env.waitFor([&] { return named(app, u"Beatriz"_s).has_value(); }));
    // The rename keeps Bea's id and the count stays 2, so saving an edited profile updates it in
    // place rather than adding a second one.
    EXPECT_EQ(named(app, u"Beatriz"_s)->id, bea);
    EXPECT_EQ(named(app, u"Beatriz"_s)->avatar, 2);
    EXPECT_EQ(app.state().profiles.size(), 2u);
}

TEST(AppProfiles, DeletingAProfileRemovesItsSettingsWithoutJournallingThem)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const QString bea = env.addProfile(u"Bea"_s);
    // Bea is made active so the four saves below are stored under Bea's id in three separate
    // stores.
    app.selectProfile(bea);
    app.savePlaybackPreferencesFrom({{u"speed"_s, 1.25}});
    app.saveSort(Library::MOVIES, LibrarySort{CategorySort::name, TitleSort::name});
    app.saveLanguage(u"de"_s);
    app.savePosterSize(u"LARGER"_s);
    ASSERT_TRUE(env.services->playbackPreferences.has(bea));
    ASSERT_TRUE(env.services->sortPreferences.has(bea));
    ASSERT_TRUE(env.services->profileSettings.readStored(bea));

    // The journal is attached only after setup, so it records nothing but what the deletion
    // writes.
    RecordingJournal journal;
    env.services->users.setJournal(journal);
    env.services->playbackPreferences.setJournal(journal);
    env.services->sortPreferences.setJournal(journal);
    env.services->profileSettings.setJournal(journal);

    app.showProfiles();
    app.editProfile(bea);
    app.deleteProfile();
    ASSERT_TRUE(waitIdle(env, app));
    EXPECT_EQ(app.state().error, std::nullopt);
    EXPECT_EQ(app.state().route, AppRoute::profiles);
    EXPECT_FALSE(named(app, u"Bea"_s));
    EXPECT_FALSE(env.services->playbackPreferences.has(bea));
    EXPECT_FALSE(env.services->sortPreferences.has(bea));
    EXPECT_FALSE(env.services->profileSettings.readStored(bea));
    // Exactly one entry, keyed to the profile itself, shows that removing Bea's settings from the
    // three stores wrote nothing to the journal.
    ASSERT_EQ(journal.calls.size(), 1);
    EXPECT_TRUE(journal.calls.front().startsWith(JournalKeys::profile(bea) + "@"));
    // the deleted profile was the active one: nothing reads or writes for it any more
    EXPECT_EQ(app.state().activeProfileId, std::nullopt);
    // With no active profile left, the language falls back to the device's.
    EXPECT_EQ(app.state().language, deviceLanguage());
    // the other profile keeps what is its own
    EXPECT_TRUE(named(app, u"Ana"_s));

    // without a profile being edited there is nothing to delete
    app.editProfile(u""_s);
    // With no profile id being edited, the call starts no work: busy stays false and Ana remains
    // the only profile.
    app.deleteProfile();
    EXPECT_FALSE(app.state().busy);
    EXPECT_EQ(app.state().profiles.size(), 1u);
}

TEST(AppProfiles, LanguageAndPosterSizeFollowTheActiveProfile)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    // A supported code is applied everywhere at once: the model's language, the profile's stored
    // setting and the process-wide current language.
    app.saveLanguage(u"fr"_s);
    EXPECT_EQ(app.language(), u"fr"_s);
    EXPECT_EQ(app.profileLanguageText(), u"fr"_s);
    EXPECT_EQ(currentLanguage(), u"fr"_s);
    // a code the interface does not speak changes nothing
    app.saveLanguage(u"xx"_s);
    EXPECT_EQ(app.language(), u"fr"_s);
    // An empty code clears the profile's own language, so the model falls back to the device
    // language and the store holds no value.
    app.saveLanguage(u""_s);
    EXPECT_EQ(app.profileLanguageText(), QString());
    EXPECT_EQ(app.language(), deviceLanguage());
    EXPECT_EQ(env.services->profileSettings.language(env.profileId), std::nullopt);

    EXPECT_EQ(app.posterSizeText(), u"DEFAULT"_s);
    app.savePosterSize(u"LARGEST"_s);
    EXPECT_EQ(app.posterSizeText(), u"LARGEST"_s);
    // The size chosen on the first profile is written to the plain key-value store under
    // "poster_size", which is where a profile without its own size reads from.
    EXPECT_EQ(env.services->keyValues.get(u"poster_size"_s), u"LARGEST"_s);
    // another profile without its own size reads the device's
    const QString bea = env.addProfile(u"Bea"_s);
    app.selectProfile(bea);
    EXPECT_EQ(app.posterSizeText(), u"LARGEST"_s);
    // Bea's own size must stay with Bea: switching back, the first profile still reads LARGEST.
    app.savePosterSize(u"SMALLER"_s);
    app.selectProfile(env.profileId);
    EXPECT_EQ(app.posterSizeText(), u"LARGEST"_s);
}
