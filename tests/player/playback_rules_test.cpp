/*
 * Table-driven checks of the pure playback rules and the track-language helpers. Each test lists
 * inputs with their expected result and streams the input into the failure message, so a failing
 * row names itself. No test here needs a player or an event loop: every function is called
 * directly with plain values.
 */
#include "player/languages.h"
#include "player/playback_rules.h"
#include "player/playback_tracks.h"
#include "core/playback_types.h"

#include <gtest/gtest.h>

namespace {
using Text = std::optional<QString>;
const Text none = std::nullopt;

// An accepted tag is letters only, with an optional series of hyphen-separated subtags. The
// undetermined tag, an underscore, a stray space or newline, a digit, a trailing hyphen, or a
// one-letter or over-long part all give no language.
TEST(PlaybackRules, LanguageKeepsOnlyUsableTags)
{
    const struct {
        Text code;
        Text expected;
    } cases[] = {
        {none, none},
        {"", none},
        {"und", none},
        {"en", "en"},
        {"en-US", "en-US"},
        {"zh-Hant-TW", "zh-Hant-TW"},
        {"deu", "deu"},
        {"en_US", none},
        {"e", none},
        {"toolonglang", none},
        {"en-", none},
        {"en-toolongsub", none},
        {" en", none},
        {"e1", none},
        {"en\n", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaybackRules::language(c.code), c.expected) << c.code.value_or("<none>").toStdString();
}

// The step wraps by index in the list. From B (index 1), +5 gives 6 mod 3 = 0, and from A, -4
// gives index 2. No step is offered for a zero delta, for an unknown current id, or for a list of
// fewer than two ids.
TEST(PlaybackRules, ChannelStepsWrapAround)
{
    const QStringList abc{"A", "B", "C"};
    const struct {
        QStringList ids;
        QString current;
        int delta;
        std::optional<int> expected;
    } cases[] = {
        {abc, "A", 1, 1},     {abc, "C", 1, 0},      {abc, "A", -1, 2},    {abc, "B", -1, 0},
        {abc, "B", 5, 0},     {abc, "A", -4, 2},     {abc, "A", 0, std::nullopt}, {abc, "X", 1, std::nullopt},
        {{"A"}, "A", 1, std::nullopt}, {{}, "A", 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaybackRules::channel(c.ids, c.current, c.delta), c.expected)
            << c.current.toStdString() << " " << c.delta;
}

// The target is position plus delta, clamped to [0, duration], so -5 + 10000 = 9995 becomes 8000.
// A duration of zero or less always gives 0, even for a forward seek.
TEST(PlaybackRules, SeekStaysInsideTheMedia)
{
    const struct {
        qint64 position, delta, duration, expected;
    } cases[] = {
        {-5, 10000, 8000, 8000}, {5000, -10000, 60000, 0}, {5000, 10000, 60000, 15000}, {0, 10000, 0, 0},
        {30000, -10000, 0, 0},   {55000, 10000, 60000, 60000}, {1000, 0, -5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaybackRules::seek(c.position, c.delta, c.duration), c.expected)
            << c.position << " " << c.delta << " " << c.duration;
}

// The number of held presses picks the step. Fewer than 10, negatives included, give 30 s; 10 to
// 19 give 60 s; 20 or more give 120 s.
TEST(PlaybackRules, ScrubStepGrowsWithPresses)
{
    const std::pair<int, qint64> cases[] = {{-3, 30000}, {0, 30000},   {9, 30000},   {10, 60000},
                                            {19, 60000}, {20, 120000}, {500, 120000}};
    for (const auto& [presses, step] : cases)
        EXPECT_EQ(PlaybackRules::scrubStep(presses), step) << presses;
}

// With previews enabled, tapping a channel other than the previewed one previews it, and tapping
// the previewed one plays it. With previews disabled, every tap plays.
TEST(PlaybackRules, LivePreviewTapPreviewsFirstThenPlays)
{
    const struct {
        Text previewed;
        QString tapped;
        bool enabled;
        LivePreviewTap expected;
    } cases[] = {
        {none, "a", true, LivePreviewTap::PREVIEW},
        {"a", "a", true, LivePreviewTap::PLAY},
        {"a", "b", true, LivePreviewTap::PREVIEW},
        {"a", "b", false, LivePreviewTap::PLAY},
        {none, "a", false, LivePreviewTap::PLAY},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaybackRules::livePreviewTap(c.previewed, c.tapped, c.enabled), c.expected)
            << c.tapped.toStdString();
}

// Each aspect maps to a fit mode. Only the wide and classic aspects also force a display ratio,
// and both of them draw contained.
TEST(PlaybackRules, AspectFitting)
{
    const struct {
        VideoAspect aspect;
        const char* name;
        VideoFit fit;
        std::optional<double> ratio;
    } cases[] = {
        {VideoAspect::FIT, "FIT", VideoFit::Contain, std::nullopt},
        {VideoAspect::CROP, "CROP", VideoFit::Cover, std::nullopt},
        {VideoAspect::STRETCH, "STRETCH", VideoFit::Fill, std::nullopt},
        {VideoAspect::WIDE, "WIDE", VideoFit::Contain, 1.7777777777777777},
        {VideoAspect::CLASSIC, "CLASSIC", VideoFit::Contain, 1.3333333333333333},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaybackRules::fit(c.aspect), c.fit) << c.name;
        EXPECT_EQ(PlaybackRules::forcedRatio(c.aspect), c.ratio) << c.name;
    }
}

// Normalizing lowercases the primary part, turns underscores into hyphens and maps both
// three-letter forms (ger and deu) to the two-letter code. Subtag case and unknown codes are kept,
// so FRE_ca becomes fr-ca, while xx and abcd pass through unchanged.
TEST(TrackLanguages, NormalizeLanguage)
{
    const struct {
        Text tag;
        Text expected;
    } cases[] = {
        {none, none},      {"", none},           {"und", none},        {"ENG", "en"},
        {"pt_BR", "pt-BR"}, {"ger-CH", "de-CH"}, {"xx", "xx"},         {"nob", "nb"},
        {"nor", "no"},     {"FRE_ca", "fr-ca"},  {"zh-Hant_TW", "zh-Hant-TW"}, {"Deu", "de"},
        {"en", "en"},      {"abcd", "abcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeLanguage(c.tag), c.expected) << c.tag.value_or("<none>").toStdString();
}

// Names come from the primary part, case-insensitively, so ENG-US reads English. Here an
// underscore is not a separator, so pt_BR comes back as given, and any tag without a name is
// returned unchanged.
TEST(TrackLanguages, LanguageNameFromTheMessageTable)
{
    const struct {
        Text tag;
        Text expected;
    } cases[] = {
        {none, none},          {"", none},           {"und", none},         {"ger", "German"},
        {"deu", "German"},     {"en", "English"},    {"ENG-US", "English"}, {"pt_BR", "pt_BR"},
        {"pt-BR", "Portuguese"}, {"nob", "Norwegian Bokmål"}, {"nor", "Norwegian"}, {"xx", "xx"},
        {"Klingon", "Klingon"}, {"zh-Hant", "Chinese"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageName(c.tag), c.expected) << c.tag.value_or("<none>").toStdString();
}

// Audio matches on the normalized tag. Both deu and DE find the track tagged ger, and pt-BR finds
// pt_BR, but pt alone finds nothing. There is no fallback to the first track or to an untagged
// one.
TEST(TrackLanguages, ChoosesAudioByPreferredLanguage)
{
    const QList<PlaybackTrack> tracks{{"1", "Main", "eng", 2}, {"2", "", "ger", 6}, {"3", "", "pt_BR", 2},
                                      {"4", "", std::nullopt, 2}};
    const struct {
        Text preferred;
        Text expected;
    } cases[] = {
        {"en", "1"}, {"deu", "2"}, {"DE", "2"}, {"pt-BR", "3"}, {"pt", none}, {"fr", none}, {none, none}, {"und", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preferredAudioTrack(tracks, c.preferred), c.expected) << c.preferred.value_or("<none>").toStdString();
    EXPECT_EQ(preferredAudioTrack({}, "en"), none);
}

// Subtitles fall back further than audio. A match on the primary part is enough, the device
// language is used when no preference is stored, and with no match the first track tagged und
// wins, or else the first track.
TEST(TrackLanguages, ChoosesSubtitlesByLanguageThenFallbacks)
{
    const QList<PlaybackTrack> tagged{{"1", "", "eng", {}}, {"2", "", "he-IL", {}}, {"3", "", "fre", {}}};
    const QList<PlaybackTrack> withUntagged{{"1", "", "eng", {}}, {"2", "Signs", "und", {}}, {"3", "", "fre", {}}};
    const QList<PlaybackTrack> hebrew{{"1", "", "eng", {}}, {"2", "", "heb", {}}};
    const struct {
        QList<PlaybackTrack> tracks;
        Text preferred;
        QString device;
        Text expected;
    } cases[] = {
        {tagged, "fr", "en", "3"},          // the stored preference wins over the device
        {tagged, none, "he", "2"},          // device language, matched on the primary part
        {hebrew, none, "he", "2"},          // three-letter tag of the device language
        {tagged, "en-GB", "de", "1"},       // primary part of the preference
        {withUntagged, "de", "de", "2"},    // no match: the first track without a language
        {tagged, "de", "de", "1"},          // no match and every track tagged: the first track
        {{}, "en", "en", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preferredSubtitleTrack(c.tracks, c.preferred, c.device), c.expected)
            << c.preferred.value_or("<none>").toStdString() << " / " << c.device.toStdString();
}
} // namespace
