/*
 * Checks that validLanguageTag returns well-formed tags unchanged and nullopt for anything else,
 * and that each video aspect comes back from its own name while other texts give no aspect.
 */
#include "core/playback_types.h"

#include <gtest/gtest.h>

TEST(PlaybackTypes, LanguageTags)
{
    // Each pair is input then expected result; the rejected inputs are "und", empty or absent
    // text, one letter, underscores, nine letters, a trailing dash, surrounding whitespace, an
    // over-long subtag and a non-ASCII letter.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {"en", "en"},           {"en-US", "en-US"},   {"zh-Hant-TW", "zh-Hant-TW"}, {"abcdefgh", "abcdefgh"},
        {"und", std::nullopt},  {"", std::nullopt},   {std::nullopt, std::nullopt}, {"e", std::nullopt},
        {"en_US", std::nullopt}, {"abcdefghi", std::nullopt}, {"en-", std::nullopt}, {"en\n", std::nullopt},
        {" en", std::nullopt},  {"en-123456789", std::nullopt}, {"\u00e9n", std::nullopt},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(validLanguageTag(code), expected) << code.value_or("<none>").toStdString();
}

TEST(PlaybackTypes, AspectNames)
{
    for (const auto aspect : allVideoAspects)
        EXPECT_EQ(videoAspectFrom(name(aspect)), aspect);
    for (const QString text : {"fit", "ZOOM", "", " FIT"})
        EXPECT_FALSE(videoAspectFrom(text)) << text.toStdString();
}
