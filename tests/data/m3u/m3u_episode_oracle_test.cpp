// The episode rules run their expressions only on names that pass cheap checks. This compares them
// with the plain expressions, run on every name, over many generated titles. `\s` in them means
// every Unicode space, as in the rules.

#include "m3u_rules_oracle.h"

#include <gtest/gtest.h>
#include <random>

using namespace M3uRulesOracle;

TEST(M3uEpisodeRules, AgreeWithThePlainExpressions)
{
    const QStringList tokens = {
        "Show", "Dark", "Тёмные", "الليل", "Νύχτα", "S01", "s1", "ſ01", "E02", "e7", "E", "Ep", "Ep.", "1x05", "12X123",
        "x", "Season", "saison", "Staffel", "Temporada", "Stagione", "Сезон", "СЕЗОН", "T", "t2", "Episode", "Épisode",
        "Episodio", "Folge", "Серия", "Эпизод", "2", "12", "2019", "12345", "-", ".", "_", "|", ":", "–", ",", "|EN|",
        "[VOD]", "FR:", "EN -", "(2020)", "[1999]", "HD", "4K", "H.265", "MULTI-SUB", " ", " ", "\t", "\u00a0",
        "\u2003", "\u3000", "\ufeff", "\u0085", "(", "[",
        "S1E12345", "S123E4", "s01.-_e3", "S01 . _ E3", "S01\vE02", "\u212a", "K", "ſ", "x2", "S", "e", "01", "9E9",
        QString(QChar(0xD800)), QString(QChar(0xDC00))};
    std::mt19937 random(3);
    for (int round = 0; round < 50000; ++round) {
        QString name;
        const int count = 1 + int(random() % 7);
        for (int i = 0; i < count; ++i) {
            name += tokens[int(random() % tokens.size())];
            if (random() % 3)
                name += u' ';
        }
        const bool allowBare = random() % 2;
        const auto expected = matchEpisodeOracle(name, allowBare);
        const auto actual = matchEpisode(name, allowBare);
        ASSERT_EQ(actual.has_value(), expected.has_value()) << name.toStdString();
        if (expected) {
            ASSERT_EQ(*actual, *expected) << name.toStdString();
        }
        ASSERT_EQ(episodeName(name), episodeNameOracle(name)) << name.toStdString();
    }
}
