// Folding and matching rules, as tables: what a viewer types and what it must (not) find.

#include "data/search/search_rules.h"
#include "data/search/text_folding.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MatchCase {
    const char* text;
    const char* query;
    bool matches;
};

const MatchCase matchCases[] = {
    {"Amélie", "amelie", true},
    {"été", "ÉTÉ", true},
    {"Ærøskøbing", "aeroskobing", true},
    {"Łódź", "lodz", true},
    {"Straße", "strasse", true},
    {"Œuvre", "oeuvre", true},
    {"Đakovo", "dakovo", true},
    {"Þór", "thor", true},
    {"Kırıkkale", "kirikkale", true},
    {"İstanbul", "istanbul", true},
    {"ﬁlm", "film", true},
    {"ＡＢＣ", "abc", true},
    {"Κόσμος", "ΚΟΣ", true},
    {"Κόσμος", "κοσμος", true},
    {"ΚΟΣΜΟΣ", "κόσμος", true},
    {"Ελπίδα", "ελπιδα", true},
    {"Москва слезам не верит", "МОСКВА", true},
    {"Ёлки", "елки", true},
    {"الأرض", "الارض", true},
    {"مُحَمَّد", "محمد", true},
    {"الطريق الطويل", "الم", false},
    {"がっこう", "か", false},
    {"がっこう", "が", true},
    {"か\u3099っこう", "が", true},
    {"한국", "하", false},
    {"한국", "한", true},
    {"Amélie", "amelie ", true},
    {"Amelie", "e\u0301", true},
    {"Batman", "xyz", false},
    {"short", "a query much longer than the title", false},
    {"Tab\tand\u200Fmark", "\u200Fmark", true},
};

TEST(SearchFolding, MatchesLikeAViewerExpects)
{
    for (const auto& c : matchCases) {
        EXPECT_EQ(SearchRules::textMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.matches)
            << c.text << " / " << c.query;
    }
}

TEST(SearchFolding, QueriesOfNothingButSpacesAndMarksAreEmpty)
{
    for (const QString& query : {u""_s, u"   "_s, u"\u0301\u0308"_s, u" \u0301 \u00A0 "_s, u"\t\n"_s})
        EXPECT_EQ(TextFolding::foldedQuery(query), "") << query.toStdString();
    EXPECT_EQ(TextFolding::foldedQuery(u"  Star W  "_s), "star w");
    EXPECT_TRUE(SearchRules::textMatches(u"anything"_s, u"   "_s));
}

TEST(SearchFolding, FoldKeepsPunctuationAndSpacing)
{
    EXPECT_EQ(SearchRules::fold(u"Léon: The Professional (1994)"_s), u"leon: the professional (1994)"_s);
    EXPECT_EQ(SearchRules::fold(u"ΟΔΥΣΣΕΑΣ"_s), u"οδυσσεασ"_s);
}

TEST(SearchFolding, BadInputIsMatchedAsText)
{
    QString lone = u"a"_s;
    lone.append(QChar(0xD800));
    lone.append(u"b"_s);
    EXPECT_EQ(SearchRules::fold(lone), u"a\uFFFDb"_s);
    EXPECT_FALSE(SearchRules::textMatches(u"ab"_s, lone));
    const QString huge(10'000, u'é');
    EXPECT_FALSE(SearchRules::textMatches(u"été"_s, huge));
    EXPECT_TRUE(SearchRules::textMatches(huge, u"EEE"_s));
    EXPECT_TRUE(SearchRules::textMatches(u"a\u0001b"_s, u"\u0001"_s));
}

TEST(SearchFolding, StartsWordTriesEveryOccurrence)
{
    struct Case {
        const char* text;
        const char* part;
        bool starts;
    };
    const Case cases[] = {
        {"batman and man", "man", true}, {"batman", "man", false}, {"man", "man", true},
        {"l'amour", "amour", true},      {"x-men", "men", true},   {"é1man", "man", false},
        {"κόσμος σου", "σου", true},     {"الأرض", "رض", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFolding::startsWord(TextFolding::foldedUtf8(QString::fromUtf8(c.text)),
                                          TextFolding::foldedQuery(QString::fromUtf8(c.part))),
                  c.starts)
            << c.text << " / " << c.part;
}

TEST(SearchFolding, ListMatchGivesTheEntryAsWritten)
{
    struct Case {
        std::optional<QString> value;
        QString query;
        std::optional<QString> entry;
    };
    const Case cases[] = {
        {u"Tom Hanks, Meg Ryan"_s, u"meg"_s, u"Meg Ryan"_s},
        {u"Tom Hanks, Meg Ryan"_s, u"ryan"_s, u"Meg Ryan"_s},
        {u"Tom Hanks, Meg Ryan"_s, u"eg"_s, std::nullopt},
        {u"Action/Comedy"_s, u"com"_s, u"Comedy"_s},
        {u"Drama | Crime ,  Thriller "_s, u"thr"_s, u"Thriller"_s},
        {u"Pedro Almodóvar"_s, u"almodovar"_s, u"Pedro Almodóvar"_s},
        {u",,/ |"_s, u"a"_s, std::nullopt},
        {std::nullopt, u"a"_s, std::nullopt},
        {u"Tom Hanks"_s, u"  "_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchRules::listMatch(c.value, c.query), c.entry) << c.query.toStdString();
}

} // namespace
