/*
 * Checks the exact text `JournalKeys` builds for each kind of entry, a compact JSON array whose
 * first element names the kind. It also checks that `parseJournalKey` turns each of those texts
 * back into the matching `JournalEntry`, and that it returns an empty result for malformed texts.
 */
#include "data/sync/sync_journal.h"

#include <gtest/gtest.h>

TEST(JournalKeys, ExactTexts)
{
    // The expected texts have no spaces after commas. Progress and favorite keys carry five
    // elements, ending with the content kind written as its upper-case name.
    const std::pair<QString, QString> cases[] = {
        {JournalKeys::settings(), R"(["settings"])"},
        {JournalKeys::profile("p1"), R"(["profile","p1"])"},
        {JournalKeys::playlist("l1"), R"(["playlist","l1"])"},
        {JournalKeys::preferences("p1"), R"(["preferences","p1"])"},
        {JournalKeys::sorting("p1"), R"(["sorting","p1"])"},
        {JournalKeys::profileSettings("p1"), R"(["profileSettings","p1"])"},
        {JournalKeys::progress("p1", "l1", "l1:movie:7", ContentKind::MOVIE),
         R"(["progress","p1","l1","l1:movie:7","MOVIE"])"},
        {JournalKeys::favorite("p1", "l1", "l1:live:9", ContentKind::LIVE),
         R"(["favorite","p1","l1","l1:live:9","LIVE"])"},
        // quotes and backslashes escaped, non-ASCII written as itself, "/" left alone
        {JournalKeys::profile(u"a\"b\\c/\u00e9\u0416\U0001F600"_qs),
         u"[\"profile\",\"a\\\"b\\\\c/\u00e9\u0416\U0001F600\"]"_qs},
    };
    // Keys are compared as whole strings, so any change in spacing, escaping or element order
    // fails here.
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(key, expected);
}

TEST(JournalKeys, ParseRoundTripAndRejects)
{
    EXPECT_EQ(parseJournalKey(JournalKeys::settings()), JournalEntry(SettingsEntry{}));
    EXPECT_EQ(parseJournalKey(JournalKeys::profile("p")), JournalEntry(ProfileEntry{"p"}));
    EXPECT_EQ(parseJournalKey(JournalKeys::playlist("l")), JournalEntry(PlaylistEntry{"l"}));
    EXPECT_EQ(parseJournalKey(JournalKeys::preferences("p")), JournalEntry(PreferencesEntry{"p"}));
    EXPECT_EQ(parseJournalKey(JournalKeys::sorting("p")), JournalEntry(SortingEntry{"p"}));
    EXPECT_EQ(parseJournalKey(JournalKeys::profileSettings("p")), JournalEntry(ProfileSettingsEntry{"p"}));
    EXPECT_EQ(parseJournalKey(JournalKeys::progress("p", "l", "l:x", ContentKind::EPISODE)),
              JournalEntry(RecordEntry{false, "p", "l", "l:x", ContentKind::EPISODE}));
    EXPECT_EQ(parseJournalKey(JournalKeys::favorite("p", "l", "l:x", ContentKind::SERIES)),
              JournalEntry(RecordEntry{true, "p", "l", "l:x", ContentKind::SERIES}));
    // An unknown kind name is not rejected: "BOOK" parses as a progress record whose kind is
    // MOVIE.
    EXPECT_EQ(parseJournalKey(R"(["progress","p","l","l:x","BOOK"])"),
              JournalEntry(RecordEntry{false, "p", "l", "l:x", ContentKind::MOVIE}));

    // The rejected texts cover a missing argument, an unknown tag, a number or null where a string
    // belongs, an empty array, an object, text that is not JSON, empty text, a progress key
    // without its kind, and a bare string.
    const QString rejected[] = {
        R"(["profile"])", R"(["user","p"])", R"(["profile",5])", R"(["settings",null])", R"([])",
        R"({"profile":"p"})", "not json", "", R"(["progress","p","l","l:x"])", R"("settings")",
    };
    for (const auto& text : rejected)
        EXPECT_FALSE(parseJournalKey(text).has_value()) << text.toStdString();
}
