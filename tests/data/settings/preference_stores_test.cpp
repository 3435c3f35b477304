/*
 * Tests the active-playlist, playback-preference and sort-preference stores on the key-value store
 * fixture, plus parsing and encoding of PlaybackPreferences. Each store writes under its own key
 * and is read back by a fresh instance after reopen(). A journal entry is recorded for a save
 * unless the call passes false. Bad input either throws ValidationError or is dropped, depending
 * on the store. Stored text the stores cannot read comes back as defaults without touching the
 * other keys.
 */
#include "core/errors.h"
#include "data/settings/preferences.h"
#include "support/store_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Wraps the text in an array before parsing so that a bare string or null can be turned into a
// QJsonValue as well as an object or array.
QJsonValue json(const QByteArray& text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().first();
}

// Fails when the action returns normally and compares the message when a ValidationError is
// thrown; any other exception leaves this function and fails the test.
void expectValidation(const std::function<void()>& action, const QString& message)
{
    try {
        action();
        ADD_FAILURE() << "no ValidationError";
    } catch (const ValidationError& error) {
        EXPECT_EQ(error.message(), message);
    }
}

} // namespace

using ActivePlaylistStoreTest = StoreTest;
using PlaybackPreferencesStoreTest = StoreTest;
using SortPreferencesStoreTest = StoreTest;

// " p1 " is accepted, but blank and empty ids throw "Invalid playlist". The second select passes
// false, so only the first select leaves a journal call. After reopening, the last selection "p2"
// is read, and clearing it with nullopt is journalled and persists.
TEST_F(ActivePlaylistStoreTest, SelectPersistsValidatesAndJournals)
{
    ActivePlaylistStore store(kv());
    store.setJournal(journal);
    store.select(QString(" p1 "));
    store.select(QString("p2"), false);
    expectValidation([&] { store.select(QString("  ")); }, "Invalid playlist");
    expectValidation([&] { store.select(QString("")); }, "Invalid playlist");
    EXPECT_EQ(journal.calls, QStringList({at(R"(["settings"])")}));

    reopen();
    ActivePlaylistStore reopened(kv());
    reopened.setJournal(journal);
    EXPECT_EQ(reopened.get(), "p2");
    reopened.select(std::nullopt);
    EXPECT_EQ(reopened.get(), std::nullopt);
    EXPECT_EQ(journal.calls.size(), 2);
    reopen();
    EXPECT_EQ(ActivePlaylistStore(kv()).get(), std::nullopt);
}

TEST_F(ActivePlaylistStoreTest, StoresTheIdUntrimmed)
{
    ActivePlaylistStore store(kv());
    store.select(QString(" p1 "));
    // The id is checked after trimming but kept as given, spaces included.
    EXPECT_EQ(kv().get("active_playlist:active_playlist_id"), " p1 ");
}

// A valid aspect with an out-of-range speed (CROP at 3) keeps the aspect and uses the default
// speed. A missing or unknown aspect, or a missing speed, yields plain defaults even when the
// other field is valid. Unknown language codes, wrong-typed flags and non-objects also give
// defaults, while a number or an array where a language string belongs throws FormatError.
TEST(PlaybackPreferences, ParseStoredForms)
{
    const PlaybackPreferences defaults;
    const auto crop = defaults.copyWith({.aspect = VideoAspect::CROP});
    struct Case {
        QByteArray stored;
        PlaybackPreferences expected;
    };
    const Case cases[] = {
        {R"({"aspect":"CROP","speed":3})", crop},
        {R"({"aspect":"crop","speed":2})", defaults},
        {R"({"aspect":"ZOOM","speed":2,"enabled":true})", defaults},
        {R"({"speed":2})", defaults},
        {R"({"aspect":"FIT"})", defaults},
        {R"({"aspect":"WIDE","speed":0.75,"audio":"de","subtitle":"pt-BR","enabled":true,"autoplay":false,"swapControls":true})",
         {VideoAspect::WIDE, 0.75, "de", "pt-BR", true, false, true}},
        {R"({"aspect":"FIT","speed":"2","audio":"en_US","subtitle":"und","enabled":1,"autoplay":0,"swapControls":"true"})",
         defaults},
        {R"({"aspect":"CLASSIC","speed":2,"audio":null})", defaults.copyWith({.aspect = VideoAspect::CLASSIC, .speed = 2.0})},
        {R"({"aspect":"FIT","speed":1e308})", defaults},
        {R"(["FIT"])", defaults},
        {R"("FIT")", defaults},
        {R"(null)", defaults},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsePreferences(json(c.stored)), c.expected) << c.stored.toStdString();
    EXPECT_THROW(parsePreferences(json(R"({"aspect":"FIT","audio":5})")), FormatError);
    EXPECT_THROW(parsePreferences(json(R"({"aspect":"FIT","subtitle":["en"]})")), FormatError);
}

TEST(PlaybackPreferences, EncodeWritesKeysInOrderAndWholeSpeedsAsIntegers)
{
    const PlaybackPreferences defaults;
    // Keys are written in a fixed order and absent languages as null. A whole speed such as 2.0 is
    // written as 2, and the invalid subtitle "e" is written as null. A valid value survives encode
    // followed by parse unchanged.
    EXPECT_EQ(encodedPreferencesText(defaults.copyWith({.speed = 2.0})),
              R"({"aspect":"FIT","speed":2,"audio":null,"subtitle":null,"enabled":false,"autoplay":true,"swapControls":false})");
    EXPECT_EQ(encodedPreferencesText({VideoAspect::STRETCH, 1.25, "fr", "e", true, false, true}),
              R"({"aspect":"STRETCH","speed":1.25,"audio":"fr","subtitle":null,"enabled":true,"autoplay":false,"swapControls":true})");
    const PlaybackPreferences chosen{VideoAspect::CROP, 0.5, "es", "ar-EG", true, false, false};
    EXPECT_EQ(parsePreferences(encodePreferences(chosen)), chosen);
}

TEST(PlaybackPreferences, CopyWithTellsClearingFromKeeping)
{
    const PlaybackPreferences start{VideoAspect::FIT, 1.0, "de", "en", false, true, false};
    // A field left out of copyWith keeps its value, while an explicitly empty optional clears it;
    // that is how audio is cleared here while subtitle stays "en".
    const auto kept = start.copyWith({.speed = 1.5});
    EXPECT_EQ(kept.audioLanguage, "de");
    EXPECT_EQ(kept.subtitleLanguage, "en");
    const auto cleared = start.copyWith({.audioLanguage = std::optional<QString>()});
    EXPECT_EQ(cleared.audioLanguage, std::nullopt);
    EXPECT_EQ(cleared.subtitleLanguage, "en");
}

// A speed of 1.1 and the blank profile " " are both rejected, but 1.75 is accepted. Only the first
// save of "me" is journalled, since the "other" save passes false and remove adds no call here.
// After reopening, the removed profile reads as defaults and the rejected profile never got a key.
TEST_F(PlaybackPreferencesStoreTest, SavePersistsValidatesAndJournals)
{
    PlaybackPreferencesStore store(kv());
    store.setJournal(journal);
    const PlaybackPreferences chosen{VideoAspect::CROP, 1.75, "de", std::nullopt, true, true, true};
    store.save("me", chosen);
    store.save("other", chosen, false);
    expectValidation([&] { store.save("me", chosen.copyWith({.speed = 1.1})); }, "Invalid playback preferences");
    expectValidation([&] { store.save(" ", chosen); }, "Invalid playback preferences");
    store.remove("other");
    EXPECT_EQ(journal.calls, QStringList({at(R"(["preferences","me"])")}));

    reopen();
    PlaybackPreferencesStore reopened(kv());
    EXPECT_EQ(reopened.read("me"), chosen);
    EXPECT_EQ(reopened.read("other"), PlaybackPreferences());
    EXPECT_FALSE(kv().get(PlaybackPreferencesStore::keyFor(" ")));
}

// Unlike the playback store, blank and empty profiles are skipped without throwing, without a key
// and without a journal call. The stored text lists the libraries live, movies, series, and
// libraries left unset are written with "provider" for both sorts.
TEST_F(SortPreferencesStoreTest, SavePersistsAndJournals)
{
    SortPreferencesStore store(kv());
    store.setJournal(journal);
    const auto chosen = SortPreferences{}.withLibrary(Library::MOVIES, {CategorySort::name, TitleSort::year});
    store.save("me", chosen);
    store.save("   ", chosen);
    store.save("", chosen);
    store.save("quiet", chosen, false);
    EXPECT_EQ(journal.calls, QStringList({at(R"(["sorting","me"])")}));
    EXPECT_EQ(kv().get("sort_preferences:profile:me"),
              R"({"live":{"categories":"provider","titles":"provider"},"movies":{"categories":"name","titles":"year"},)"
              R"("series":{"categories":"provider","titles":"provider"}})");

    reopen();
    SortPreferencesStore reopened(kv());
    EXPECT_EQ(reopened.read("me"), chosen);
    EXPECT_EQ(reopened.read("quiet"), chosen);
    EXPECT_EQ(reopened.read("nobody"), SortPreferences());
    EXPECT_FALSE(kv().get("sort_preferences:profile:   "));
}

// The stored texts are broken JSON, a wrong-typed field, a truncated array, an empty string, an
// object missing its closing brace and invalid sort values; every one of them reads as defaults.
// The unrelated "olva_users" key checks that saving one profile leaves foreign keys alone.
TEST_F(StoreTest, CorruptStoredValuesReadAsDefaultsAndLoseNothing)
{
    const std::pair<QString, QString> stored[] = {
        {"playback_preferences:profile:a", "{not json"},
        {"playback_preferences:profile:b", R"({"aspect":"FIT","audio":5,"speed":2})"},
        {"playback_preferences:profile:c", R"([1,2)"},
        {"playback_preferences:profile:d", ""},
        {"sort_preferences:profile:a", R"({"live":{"categories":"name","titles":"year"})"},
        {"sort_preferences:profile:b", R"({"live":{"categories":"shuffle","titles":-1}})"},
        {"sort_preferences:profile:c", "\u0000\uFFFF"},
        {"olva_users:profiles_v1", "[]"},
    };
    for (const auto& [key, value] : stored)
        kv().set(key, value);
    reopen();
    PlaybackPreferencesStore playback(kv());
    SortPreferencesStore sorting(kv());
    for (const QString profile : {"a", "b", "c", "d"})
        EXPECT_EQ(playback.read(profile), PlaybackPreferences()) << profile.toStdString();
    for (const QString profile : {"a", "b", "c"})
        EXPECT_EQ(sorting.read(profile), SortPreferences()) << profile.toStdString();
    // saving one profile rewrites only its own key
    playback.save("a", PlaybackPreferences());
    for (const auto& [key, value] : stored) {
        if (key != "playback_preferences:profile:a") {
            EXPECT_EQ(kv().get(key), value) << key.toStdString();
        }
    }
}
