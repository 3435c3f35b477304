/*
 * Checks the episode and naming rules through tables of inputs and expected results: matchEpisode
 * on provider titles, EpisodeMatch::toString, episodeName, pathExtension, m3uHash, m3uCredentials
 * and isSeriesGroup.
 */
#include "data/m3u/m3u_rules.h"

#include <gtest/gtest.h>

namespace {

struct EpisodeCase {
    const char* name;
    // When set, a number without a season may count as an episode; an expected nullopt means no
    // match.
    bool allowBare;
    std::optional<EpisodeMatch> expected;
};

EpisodeMatch episode(const char* show, int season, int number) { return {QString::fromUtf8(show), season, number}; }

// Compares through text so a failure prints both sides readably, with "none" for no match.
std::string describe(const std::optional<EpisodeMatch>& match)
{
    return match ? match->toString().toStdString() : std::string("none");
}

} // namespace

TEST(M3uRules, MatchEpisodeOnProviderTitles)
{
    // Rows cover SxxEyy with separators, NxNN, and worded forms in several scripts matched without
    // case. They also cover tag, year and quality stripping before the show, and markers rejected
    // when glued to more digits or when no show is left before them.
    const EpisodeCase cases[] = {
        {"Breaking Bad S01E02 Pilot", false, episode("Breaking Bad", 1, 2)},
        {"Dark S01 E02", false, episode("Dark", 1, 2)},
        {"Dark.S02.E10.1080p", false, episode("Dark", 2, 10)},
        {"Dark_s3-e7", false, episode("Dark", 3, 7)},
        {"|EN| The Office 1x05", false, episode("The Office", 1, 5)},
        {"EN - Dark Waters (2019) S01 E02", false, episode("Dark Waters", 1, 2)},
        {"[MULTI] FR: Lupin [2021] S02E01", false, episode("Lupin", 2, 1)},
        {"Show HD FHD S01E02", false, episode("Show", 1, 2)},
        {"Show [2020] - 2x03", false, episode("Show", 2, 3)},
        {"La casa de papel Temporada 3 Episodio 4", false, episode("La casa de papel", 3, 4)},
        {"Dix pour cent Saison 2 Épisode 6", false, episode("Dix pour cent", 2, 6)},
        {"Dark Staffel 1 Folge 3", false, episode("Dark", 1, 3)},
        {"Тёмные воды Сезон 2 Серия 5", false, episode("Тёмные воды", 2, 5)},
        {"Тёмные воды СЕЗОН 2 СЕРИЯ 5", false, episode("Тёмные воды", 2, 5)},
        {"AR - الليل S03E07", false, episode("الليل", 3, 7)},
        {"Η Νύχτα S01E01", false, episode("Η Νύχτα", 1, 1)},
        {"Star Trek TNG T2 E5", false, episode("Star Trek TNG", 2, 5)},
        {"Show S1E1000", false, episode("Show", 1, 1000)},
        {"Show: -  S01E02", false, episode("Show", 1, 2)},
        // Digits glued to more digits are not an episode marker.
        {"Show S01E12345", false, std::nullopt},
        {"Show 123x456", false, std::nullopt},
        {"Agent 0x0007", false, std::nullopt},
        {"S01E02", false, std::nullopt}, // no show before the marker
        {"Season 1 Episode 2", false, std::nullopt},
        {"The Movie (2019)", true, std::nullopt},
        {"Die Hard 4K", true, std::nullopt},
        {"Tesla 2 (2020)", false, std::nullopt},
        // Episode numbers without a season only where allowed.
        {"Show - Episode 12", true, episode("Show", 1, 12)},
        {"Show - Episode 12", false, std::nullopt},
        {"Show Ep.4", true, episode("Show", 1, 4)},
        {"Тёмные воды Серия 9", true, episode("Тёмные воды", 1, 9)},
        {"Episode 7", true, std::nullopt},
        {"Tales E100", true, episode("Tales", 1, 100)},
        // Every Unicode space counts as white space: no-break, ideographic, em space, byte order mark.
        {"Dark\u00a0S01\u00a0E02", false, episode("Dark", 1, 2)},
        {"|EN|\u00a0The Office\u00a01x05", false, episode("The Office", 1, 5)},
        {"\ufeffFR:\u00a0Lupin\u3000HD\u3000S02E01", false, episode("Lupin", 2, 1)},
        {"Dark\u00a0Staffel\u00a01\u2003Folge\u00a03", false, episode("Dark", 1, 3)},
        {"Show\u00a0-\u00a0Episode\u00a012", true, episode("Show", 1, 12)},
        {"Show\u00a0:\u00a0\u00a0S01E02", false, episode("Show", 1, 2)},
        {"Dark\u200bStaffel 1 Folge 3", false, std::nullopt}, // a zero-width space is not white space
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(matchEpisode(QString::fromUtf8(c.name), c.allowBare)), describe(c.expected)) << c.name;
}

TEST(M3uRules, EpisodeMatchTextKeepsPercentSignsOfTheShow)
{
    // The show holds %1 and %2, and the expected text keeps them literally rather than replaced as
    // arg placeholders.
    EXPECT_EQ(episode("100%1 %2 Show", 3, 4).toString(), "EpisodeMatch(100%1 %2 Show, 3, 4)");
}

TEST(M3uRules, EpisodeNameIsTheTextAfterTheMarker)
{
    // Trailing tags and years are stripped from the title; no text after the marker, or no marker,
    // gives none.
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"Breaking Bad S01E02 Pilot", "Pilot"},
        {"Breaking Bad S01E02 - Cat's in the Bag [2008]", "Cat's in the Bag"},
        {"Show S01E02", std::nullopt},
        {"Show - Episode 12 - The End", "The End"},
        {"Show 1x05 | Title HD", "Title"},
        {"Тёмные воды Сезон 2 Серия 5 Начало", "Начало"},
        {"No marker here", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        const auto title = episodeName(QString::fromUtf8(name));
        EXPECT_EQ(title.value_or(QStringLiteral("<none>")),
                  expected ? QString::fromUtf8(*expected) : QStringLiteral("<none>"))
            << name;
    }
}

TEST(M3uRules, PathExtension)
{
    // Only the last path segment counts, ignoring query and fragment, and the result is
    // lowercased. An empty or overlong extension gives none, as does one with a non-alphanumeric
    // or non-ASCII character, as in file.m-4 and file.mp4é.
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"http://h/movie/u/p/1.MKV", "mkv"},
        {"http://h/a/b.mp4?token=x.y", "mp4"},
        {"http://h/a/b.ts#frag.mp4", "ts"},
        {"http://h/a.b/c", std::nullopt},
        {"http://h/a/file.", std::nullopt},
        {"http://h/a/file.toolongext", std::nullopt},
        {"http://h/a/file.m-4", std::nullopt},
        {"http://h/a/file.m3u8", "m3u8"},
        {"http://h/a/file.mp4é", std::nullopt},
        {"http://h", std::nullopt},
    };
    for (const auto& [url, expected] : cases) {
        const auto extension = pathExtension(QString::fromUtf8(url));
        EXPECT_EQ(extension.value_or(QStringLiteral("<none>")),
                  expected ? QString::fromUtf8(*expected) : QStringLiteral("<none>"))
            << url;
    }
}

TEST(M3uRules, HashIsTheStartOfSha256)
{
    // Both expectations are 16 lowercase hex digits, the first eight bytes of the digest.
    EXPECT_EQ(m3uHash(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea"));
    EXPECT_EQ(m3uHash(QStringLiteral("é")), QStringLiteral("4a99557e4033c353")); // UTF-8 bytes c3 a9
}

TEST(M3uRules, CredentialsCarryTheTextAsPassword)
{
    // The whole playlist URL goes into password with an empty username, even when it carries its
    // own username and password query.
    const Credentials credentials = m3uCredentials(QStringLiteral("https://h/get.php?username=a&password=b"));
    EXPECT_TRUE(credentials.username.isEmpty());
    EXPECT_EQ(credentials.password, QStringLiteral("https://h/get.php?username=a&password=b"));
}

TEST(M3uRules, SeriesGroups)
{
    // A group counts when "series" stands as a word in any case, or as the Cyrillic form shown;
    // Miniseries shows that the word inside a longer word does not count, and an empty group never
    // does.
    const std::pair<const char*, bool> cases[] = {
        {"Series", true}, {"SERIES | Drama", true}, {"TV-Series", true}, {"Netflix series", true},
        {"Сериалы", true}, {"Miniseries", false}, {"Movies", false}, {"", false},
    };
    for (const auto& [group, expected] : cases)
        EXPECT_EQ(isSeriesGroup(QString::fromUtf8(group)), expected) << group;
}
