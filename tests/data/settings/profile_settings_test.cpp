/*
 * Tests the per-profile settings object stored as JSON under "profile_settings:profile:<id>".
 * Saving one setting rewrites that object with only that key changed and keeps unknown keys such
 * as "theme". Saves for blank profiles are skipped. Unreadable or out-of-range values read as no
 * setting, and a save over an unreadable value starts a new object.
 */
#include "data/settings/profile_settings.h"
#include "support/store_fixture.h"

using ProfileSettingsStoreTest = StoreTest;

TEST_F(ProfileSettingsStoreTest, WritesOneSettingAndKeepsTheRest)
{
    kv().set("profile_settings:profile:me", R"({"theme":"dark","posterSize":"LARGER","language":"de"})");
    ProfileSettingsStore store(kv());
    store.setJournal(journal);
    EXPECT_EQ(store.language("me"), "de");
    EXPECT_EQ(store.posterSize("me"), PosterSize::larger);

    store.saveLanguage("me", std::nullopt);
    // Clearing the language removes its key, and the rest is written back with keys in sorted
    // order, posterSize before theme.
    EXPECT_EQ(kv().get("profile_settings:profile:me"), R"({"posterSize":"LARGER","theme":"dark"})");
    store.savePosterSize("me", PosterSize::smaller);
    store.saveLanguage("me", QString("ar"));
    // The blank and empty profiles are ignored, with no key and no journal call, so the three
    // calls come from the three saves for "me"; the later remove adds none.
    store.saveLanguage("  ", QString("ar"));
    store.savePosterSize("", PosterSize::largest);
    const QString key = at(R"(["profileSettings","me"])");
    EXPECT_EQ(journal.calls, QStringList({key, key, key}));

    reopen();
    ProfileSettingsStore reopened(kv());
    EXPECT_EQ(reopened.language("me"), "ar");
    EXPECT_EQ(reopened.posterSize("me"), PosterSize::smaller);
    EXPECT_EQ(reopened.readStored("me")->value("theme").toString(), "dark");
    EXPECT_FALSE(kv().get("profile_settings:profile:  "));
    EXPECT_FALSE(kv().get("profile_settings:profile:"));
    reopened.remove("me");
    EXPECT_FALSE(reopened.readStored("me"));
    EXPECT_EQ(journal.calls.size(), 3);
}

// Unknown or lower-case values, wrong types, broken JSON, an array and a bare string all give
// nullopt for both settings. readStored still returns "a", because it is a readable object, but
// returns nothing for the last three.
TEST_F(ProfileSettingsStoreTest, UnusableStoredValues)
{
    const std::pair<QString, QString> stored[] = {
        {"a", R"({"language":"xx","posterSize":"HUGE"})"},
        {"b", R"({"language":5,"posterSize":2})"},
        {"c", R"({"language":"DE","posterSize":"larger"})"},
        {"d", "{broken"},
        {"e", R"(["language","de"])"},
        {"f", R"("de")"},
    };
    for (const auto& [profile, value] : stored)
        kv().set(ProfileSettingsStore::keyFor(profile), value);
    ProfileSettingsStore store(kv());
    for (const auto& [profile, value] : stored) {
        EXPECT_EQ(store.language(profile), std::nullopt) << value.toStdString();
        EXPECT_EQ(store.posterSize(profile), std::nullopt) << value.toStdString();
    }
    EXPECT_TRUE(store.readStored("a"));
    for (const QString profile : {"d", "e", "f"})
        EXPECT_FALSE(store.readStored(profile)) << profile.toStdString();
    // a setting written over an unreadable value starts a fresh object
    store.saveLanguage("d", QString("fr"));
    // The neighbouring unreadable value for "e" is left exactly as it was.
    EXPECT_EQ(kv().get(ProfileSettingsStore::keyFor("d")), R"({"language":"fr"})");
    EXPECT_EQ(kv().get(ProfileSettingsStore::keyFor("e")), R"(["language","de"])");
}
