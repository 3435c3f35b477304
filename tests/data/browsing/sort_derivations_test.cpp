/*
 * Checks how SortRules turns provider text into sort values: the added time, a release year taken
 * from a year field, a release date or the name, and a rating. Each test runs a table of inputs
 * through one function and prints the input whenever the result differs. One test instead compares
 * the year read from random names with two plain regular expressions.
 */
#include "data/browsing/sorting.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

TEST(SortRules, AddedFromProviderText)
{
    // Only a whole, positive integer counts, after surrounding white space is trimmed. "+42" gives
    // 42, while "0", "-5", an exponent, an inner space or a value past the 64-bit range all give
    // no value.
    const std::pair<QString, std::optional<qint64>> cases[] = {
        {"1700000000", 1700000000}, {" 1700000000\n", 1700000000}, {"1", 1}, {"+42", 42},
        {"0", std::nullopt},        {"-5", std::nullopt},          {"abc", std::nullopt},
        {"", std::nullopt},         {QString(), std::nullopt},     {"1.5e9", std::nullopt},
        {"17000 00", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SortRules::added(text), expected) << text.toStdString();
}

TEST(SortRules, YearFromFieldsThenName)
{
    struct Case {
        QString year, releaseDate, name;
        std::optional<int> expected;
    };
    // The sources are tried in order: year, then release date, then name. A field's first four
    // digits are read, so "20191" gives 2019. A year outside 1900 to 2100, such as 1899 or 2101,
    // passes on to the next source. In a name the last bracketed year wins. A dashed year needs
    // white space on both sides and only white space after it.
    const Case cases[] = {
        {"2012", "", "", 2012},
        {"  1999-05", "", "", 1999},
        {"0", "2019-03-01", "Film", 2019},
        {"1899", "", "", std::nullopt},
        {"2101", "2005", "", 2005},
        {"20191", "", "", 2019},
        {"n/a", "n/a", "Film (2012)", 2012},
        {"", "", "Film [1998]", 1998},
        {"", "", "Film (1999) remake (2012)", 2012},
        {"", "", "Film (2012) 4K", 2012},
        {"", "", "Film (1899)", std::nullopt},
        {"", "", "Film (12012)", std::nullopt},
        {"", "", "Film - 2015", 2015},
        {"", "", "Film \u2013 2015  ", 2015},
        {"", "", "Film - 1899", std::nullopt},
        {"", "", "Film-2015", std::nullopt},
        {"", "", "Film - 2015 HD", std::nullopt},
        // every Unicode space counts as white space, the no-break space included
        {"", "", "Film\u00a0-\u00a02015", 2015},
        {"", "", "Film\u2003\u2013\u30002015\ufeff", 2015},
        {"", "", "Film\u200b-\u200b2015", std::nullopt},
        {"\u00a02012", "", "", 2012},
        {"", "\u2002\ufeff2019-03-01", "", 2019},
        {"", "", "\u0641\u064a\u0644\u0645 (2020)", 2020},
        {"", "", "Film", std::nullopt},
        {QString(), QString(), QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortRules::year(c.year, c.releaseDate, c.name), c.expected)
            << c.year.toStdString() << " | " << c.releaseDate.toStdString() << " | " << c.name.toStdString();
}

TEST(SortRules, YearFromANameAgreesWithThePlainExpressions)
{
    // Names are read for a year without the expression engine when they allow it.
    static const QRegularExpression bracketed(QStringLiteral("[(\\[]((?:19|20)\\d{2})[)\\]]"));
    static const QRegularExpression dashed(scriptPattern(u"\\s[-\u2013]\\s((?:19|20)\\d{2})\\s*$"));
    // This is the reference reading. The last bracketed match comes first, and the dashed pattern
    // is tried only when no bracketed year qualifies.
    const auto plain = [](const QString& name) -> std::optional<int> {
        QRegularExpressionMatch last;
        for (auto matches = bracketed.globalMatch(name); matches.hasNext();)
            last = matches.next();
        for (const auto& found : {last, dashed.match(name)}) {
            if (!found.hasMatch())
                continue;
            const int year = found.captured(1).toInt();
            if (year >= 1900 && year <= 2100)
                return year;
        }
        return std::nullopt;
    };
    const QStringList tokens = {"Film", "(", ")", "[", "]", "19", "20", "21", "99", "0", "5", "١٢",
                                "１", "-", "–", " ", " ", "\t", "\n", " ", "x", "\u3000", "\ufeff", "\u0085", "\u200b", "Фильм", "2015",
                                "(1999)", "[2001)", " - 2012", QString(QChar(0xD800))};
    // The fixed seed makes the 40000 names the same on every run, so a failing name can be found
    // again. The tokens include a lone surrogate, non-ASCII digits, and characters that are and
    // are not Unicode white space.
    std::mt19937 random(5);
    for (int round = 0; round < 40000; ++round) {
        QString name;
        const int count = 1 + int(random() % 8);
        for (int i = 0; i < count; ++i)
            name += tokens[int(random() % tokens.size())];
        ASSERT_EQ(SortRules::year(QString(), QString(), name), plain(name)) << name.toStdString();
    }
}

TEST(SortRules, RatingOutOfTenElseFivePointDoubled)
{
    struct Case {
        QString rating, fivePoint;
        std::optional<double> expected;
    };
    // A rating out of ten must parse with a dot and lie above 0 and at most 10, so "0" and "11"
    // are passed over. Otherwise the five-point value, up to 5, is doubled: "4.5" gives 9, while
    // "5.5" gives no value.
    const Case cases[] = {
        {"7.5", "", 7.5},          {" 10 ", "", 10},         {"0", "4.5", 9},
        {"11", "", std::nullopt},  {"11", "5", 10},          {"", "5.5", std::nullopt},
        {"-3", "-1", std::nullopt}, {"abc", "2", 4},         {"nan", "inf", std::nullopt},
        {"7,5", "", std::nullopt}, {QString(), QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortRules::rating(c.rating, c.fivePoint), c.expected)
            << c.rating.toStdString() << " | " << c.fivePoint.toStdString();
}
