// The episode rules run their expressions only on names that pass cheap checks. This compares them
// with the plain expressions, run on every name, over many generated titles. `\s` in them means
// every Unicode space, as in the rules.

#include "data/browsing/sorting.h"
#include "data/m3u/m3u_rules.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr auto ci = QRegularExpression::CaseInsensitiveOption;

QString stripTagsOracle(QString text)
{
    static const QRegularExpression leading(scriptPattern(QStringLiteral(R"(^\s*(?:\|[^|]{1,12}\|\s*|\[[^\]]{1,20}\]\s*|[A-Z]{2,3}\s*[:|-]\s+)+)")));
    static const QRegularExpression year(scriptPattern(QStringLiteral(R"([([](?:19|20)\d{2}[)\]])")));
    static const QRegularExpression quality(
        scriptPattern(QStringLiteral(R"(\s(?:4K|UHD|FHD|HD|SD|HEVC|H\.?265|MULTI(?:-?SUB)?|VOSTFR|DUAL)(?=\s|$))")), ci);
    static const QRegularExpression trailing(scriptPattern(QStringLiteral(R"([\s._\-|:–]+$)")));
    static const QRegularExpression leadingPunctuation(scriptPattern(QStringLiteral(R"(^[\s._\-|:–]+)")));
    text.replace(leading, QString());
    text.replace(year, QStringLiteral(" "));
    text.replace(quality, QStringLiteral(" "));
    if (const auto m = trailing.match(text); m.hasMatch())
        text.truncate(m.capturedStart());
    if (const auto m = leadingPunctuation.match(text); m.hasMatch())
        text.remove(0, m.capturedLength());
    return text.simplified();
}

const QRegularExpression* episodePatternsOracle()
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(scriptPattern(QStringLiteral(R"((?:^|[^A-Za-z0-9])S(\d{1,2})[\s._-]{0,3}E(\d{1,4})(?![0-9]))")), ci),
        QRegularExpression(scriptPattern(QStringLiteral(R"((?:^|[^A-Za-z0-9])(\d{1,2})x(\d{2,3})(?![0-9]))")), ci),
        QRegularExpression(
            scriptPattern(QStringLiteral(R"((?:^|[\s._|([-])(?:Season|Saison|Staffel|Temporada|Stagione|Сезон|T)[\s._]*(\d{1,2})[\s._,:-]*(?:Episode|Épisode|Episodio|Folge|Серия|Эпизод|Ep\.?|E)[\s._]*(\d{1,4})(?![0-9]))")),
            ci),
        QRegularExpression(
            scriptPattern(QStringLiteral(R"((?:^|[\s._|([-])(?:Episode|Épisode|Episodio|Folge|Серия|Ep\.?|E)[\s._]*(\d{1,4})(?![0-9]))")), ci),
    };
    return patterns;
}

std::optional<QString> episodeNameOracle(const QString& name)
{
    for (int i = 0; i < 4; ++i) {
        const auto m = episodePatternsOracle()[i].match(name);
        if (!m.hasMatch())
            continue;
        const QString title = stripTagsOracle(name.mid(m.capturedEnd()));
        return title.isEmpty() ? std::nullopt : std::optional<QString>(title);
    }
    return std::nullopt;
}

std::optional<EpisodeMatch> matchEpisodeOracle(const QString& name, bool allowBare)
{
    for (int i = 0; i < 3; ++i) {
        const auto& pattern = episodePatternsOracle()[i];
        const auto m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        const QString show = stripTagsOracle(name.left(m.capturedStart()));
        if (show.isEmpty())
            return std::nullopt;
        return EpisodeMatch{show, m.captured(1).toInt(), m.captured(2).toInt()};
    }
    if (!allowBare)
        return std::nullopt;
    const auto m = episodePatternsOracle()[3].match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QString show = stripTagsOracle(name.left(m.capturedStart()));
    if (show.isEmpty())
        return std::nullopt;
    return EpisodeMatch{show, 1, m.captured(1).toInt()};
}

} // namespace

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
