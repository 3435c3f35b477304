/*
 * Checks the plural helpers: Russian form selection by last digits, Arabic phrasing with whole
 * phrases for one and two, and the English versus French/Portuguese singular rule.
 */
#include "text/plural.h"

#include <gtest/gtest.h>

TEST(Plural, RussianFormsFollowTheLastDigitsRule)
{
    using plural::RussianForm;
    const struct {
        int n;
        RussianForm form;
    } cases[] = {
        {0, RussianForm::many},   {1, RussianForm::one},   {2, RussianForm::few},   {4, RussianForm::few},
        {5, RussianForm::many},   {11, RussianForm::many}, {12, RussianForm::many}, {14, RussianForm::many},
        {21, RussianForm::one},   {22, RussianForm::few},  {25, RussianForm::many}, {101, RussianForm::one},
        {111, RussianForm::many}, {112, RussianForm::many}, {122, RussianForm::few},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plural::russianForm(c.n), c.form) << c.n;

    const auto seconds = [](int n) { return plural::russian(n, "секунду", "секунды", "секунд"); };
    EXPECT_EQ(seconds(1), "1 секунду");
    EXPECT_EQ(seconds(2), "2 секунды");
    EXPECT_EQ(seconds(5), "5 секунд");
    EXPECT_EQ(seconds(11), "11 секунд");
    EXPECT_EQ(seconds(21), "21 секунду");
    EXPECT_EQ(seconds(22), "22 секунды");
    EXPECT_EQ(seconds(112), "112 секунд");
}

TEST(Plural, ArabicTakesWholePhrasesForOneAndTwoAndTheHundredsRuleAfter)
{
    // One and two return the given phrase with no number. Otherwise the number comes first; last
    // two digits 3–10 take the plural "ثوانٍ" (3, 10, 103), while 0, 11–99, 100 and 102 take the
    // singular "ثانية".
    const auto seconds = [](int n) { return plural::arabic(n, "ثانية واحدة", "ثانيتين", "ثوانٍ", "ثانية"); };
    const struct {
        int n;
        QString text;
    } cases[] = {
        {1, "ثانية واحدة"}, {2, "ثانيتين"},     {3, "3 ثوانٍ"},     {10, "10 ثوانٍ"},   {11, "11 ثانية"},
        {99, "99 ثانية"},   {100, "100 ثانية"}, {102, "102 ثانية"}, {103, "103 ثوانٍ"}, {0, "0 ثانية"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seconds(c.n), c.text) << c.n;
}

TEST(Plural, FrenchAndPortugueseTreatZeroAsSingularOthersAsPlural)
{
    const struct {
        int n;
        bool english;
        bool french;
    } cases[] = {{0, false, true}, {1, true, true}, {2, false, false}, {21, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(plural::isSingular(c.n), c.english) << c.n;
        EXPECT_EQ(plural::isSingularFrench(c.n), c.french) << c.n;
    }
    EXPECT_EQ(plural::english(0, "second", "seconds"), "0 seconds");
    EXPECT_EQ(plural::english(1, "second", "seconds"), "1 second");
    EXPECT_EQ(plural::french(0, "seconde", "secondes"), "0 seconde");
    EXPECT_EQ(plural::french(2, "seconde", "secondes"), "2 secondes");
}
