/*
 * Checks PosterSizeRules for each of the four poster sizes. columns turns a size, a base width and
 * an available width into a column count, and the cases cover both sides of a boundary and
 * degenerate widths. Each size has a code that encode writes and parse or tryParse reads back,
 * plus a poster scale and a caption scale. parse falls back to the standard size, while tryParse
 * gives no value for anything it does not know.
 */
#include "data/settings/poster_size.h"

#include <QJsonValue>
#include <gtest/gtest.h>

TEST(PosterSizeRules, ColumnsAtTheirBoundaries)
{
    struct Case {
        PosterSize size;
        double base, available;
        int expected;
    };
    // At base 160, a standard width of 880 gives 5 columns and 879 gives 4. A zero or negative
    // available width gives 2 for standard and smaller but 1 for larger and largest. A zero base
    // gives 51 rather than failing.
    const Case cases[] = {
        {PosterSize::standard, 160, 700, 4},  {PosterSize::largest, 160, 700, 2},
        {PosterSize::standard, 160, 200, 2},  {PosterSize::largest, 160, 200, 1},
        {PosterSize::standard, 160, 880, 5},  {PosterSize::standard, 160, 879, 4},
        {PosterSize::smaller, 160, 0, 2},     {PosterSize::larger, 160, 0, 1},
        {PosterSize::smaller, 100, 1000, 10}, {PosterSize::larger, 100, 1000, 6},
        {PosterSize::standard, 0, 1000, 51},  {PosterSize::standard, 160, -500, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PosterSizeRules::columns(c.size, c.base, c.available), c.expected)
            << PosterSizeRules::encode(c.size).toStdString() << " " << c.available;
}

TEST(PosterSizeRules, CodesAndScales)
{
    const std::tuple<PosterSize, QString, double, double> table[] = {
        {PosterSize::smaller, "SMALLER", 0.8, 0.9},
        {PosterSize::standard, "DEFAULT", 1.0, 1.0},
        {PosterSize::larger, "LARGER", 1.3, 1.2},
        {PosterSize::largest, "LARGEST", 1.6, 1.4},
    };
    for (const auto& [size, code, scale, caption] : table) {
        EXPECT_EQ(PosterSizeRules::encode(size), code);
        EXPECT_EQ(PosterSizeRules::parse(code), size);
        EXPECT_EQ(PosterSizeRules::tryParse(code), size);
        EXPECT_DOUBLE_EQ(PosterSizeRules::scale(size), scale);
        EXPECT_DOUBLE_EQ(PosterSizeRules::captionScale(size), caption);
    }
    // Codes must match exactly in upper case: lower case, "STANDARD", an empty string and a padded
    // code all fall back in parse and fail in tryParse.
    for (const QString code : {"larger", "STANDARD", "", " LARGER"}) {
        EXPECT_EQ(PosterSizeRules::parse(code), PosterSize::standard) << code.toStdString();
        EXPECT_FALSE(PosterSizeRules::tryParse(code)) << code.toStdString();
    }
    // tryParse also takes a QJsonValue, and a number or a null one gives no size.
    EXPECT_FALSE(PosterSizeRules::tryParse(QJsonValue(2)));
    EXPECT_FALSE(PosterSizeRules::tryParse(QJsonValue()));
}
