#include "state/layout_rules.h"

#include <QString>
#include <gtest/gtest.h>

TEST(WidthClass, BoundariesAndTextScaling)
{
    struct Case {
        double width;
        std::optional<double> body;
        WidthClass expected;
    };
    const Case cases[] = {
        {719.9, {}, WidthClass::compact},  {720, {}, WidthClass::medium},   {899, 16, WidthClass::medium},
        {900, 16, WidthClass::wide},       {1199, {}, WidthClass::wide},    {1200, {}, WidthClass::expanded},
        {1279, {}, WidthClass::expanded},  {1280, {}, WidthClass::widest},  {1440, 16, WidthClass::widest},
        // a 1000-wide window with body text at 20 counts as 800 wide
        {1000, 20, WidthClass::medium},
        // doubled text in a 1440-wide window counts as exactly 720 wide
        {1440, 32, WidthClass::medium},    {1440, 33, WidthClass::compact}, {1440, 0, WidthClass::widest},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widthClassOf(c.width, c.body), c.expected) << c.width << " / " << c.body.value_or(-1);
}

TEST(BrowseHeaderRules, HidesAndShowsAtTheirThresholds)
{
    struct Case {
        HeaderScroll previous;
        double offset, extent;
        HeaderScroll expected;
    };
    const Case cases[] = {
        {{false, 0}, 30, 500, {true, 30}},    // down 30 from the top with room to scroll
        {{false, 0}, 30, 24, {false, 0}},     // the list cannot scroll more than 24
        {{false, 0}, 24, 500, {false, 24}},   // near the top: always shown
        {{true, 100}, 20, 500, {false, 20}},
        {{false, 40}, 63, 500, {false, 40}},  // 23 past the anchor
        {{false, 40}, 64, 500, {true, 64}},   // 24 past the anchor
        {{false, 90}, 60, 500, {false, 60}},  // scrolling up moves the anchor up
        {{true, 100}, 93, 500, {true, 100}},  // back up 7
        {{true, 100}, 92, 500, {false, 92}},  // back up 8
        {{true, 100}, 150, 500, {true, 150}}, // further down moves the anchor down
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowseHeaderRules::next(c.previous, c.offset, c.extent), c.expected)
            << c.previous.hidden << "@" << c.previous.anchor << " -> " << c.offset;
}

TEST(MoreRules, SplitsAroundPinnedActions)
{
    struct Case {
        QString actions; // upper case = pinned
        int capacity;
        QString visible, overflow;
    };
    const Case cases[] = {
        {"Pabcdefg", 5, "Pabc", "defg"},
        {"Pabcd", 5, "Pabcd", ""},
        {"aPbcde", 3, "aP", "bcde"},
        {"PQa", 2, "PQa", ""},       // no slot and a single unpinned action: shown
        {"PQab", 2, "PQ", "ab"},     // no slot: everything unpinned overflows
        {"abc", 0, "", "abc"},
        {"abc", 1, "", "abc"},
        {"abc", 2, "a", "bc"},
        {"abc", 3, "abc", ""},
        {"", 3, "", ""},
    };
    const std::function<bool(const QChar&)> pinned = [](const QChar& c) { return c.isUpper(); };
    auto text = [](const std::vector<QChar>& list) { return QString(list.data(), qsizetype(list.size())); };
    for (const auto& c : cases) {
        const std::vector<QChar> actions(c.actions.begin(), c.actions.end());
        const auto split = MoreRules::split(actions, c.capacity, pinned);
        EXPECT_EQ(text(split.visible), c.visible) << c.actions.toStdString() << " / " << c.capacity;
        EXPECT_EQ(text(split.overflow), c.overflow) << c.actions.toStdString() << " / " << c.capacity;
    }
}
