/*
 * Checks the guide timing rules against the fixed guideNow: when a guide is due for download, and
 * which programme of a channel is current, next and upcoming. Both tests are table-driven, with
 * SCOPED_TRACE naming the failing row.
 */
#include "data/guide/guide_rules.h"
#include "data/storage/rows.h"
#include "guide_documents.h"

#include <gtest/gtest.h>

namespace {
constexpr qint64 minuteMs = 60000;

struct DueCase {
    const char* name;
    std::optional<GuideStatus> status;
    bool force;
    bool due;
};

// A failure keeps the error and no lastSync; a success sets lastSync to the attempt time.
GuideStatus attempted(qint64 ago, bool failed)
{
    GuideStatus status{"p1", std::nullopt, guideNow - ago, false, std::nullopt};
    if (failed)
        status.error = QStringLiteral("failed");
    else
        status.lastSync = guideNow - ago;
    return status;
}

TEST(GuideRules, DecidesWhenAGuideIsDue)
{
    // A success waits 24 hours and a failure 60 minutes, each due at exactly that age; no status
    // or no attempt is due at once, and force overrides a fresh success.
    const DueCase cases[] = {
        {"no status", std::nullopt, false, true},
        {"never attempted", GuideStatus{"p1", std::nullopt, std::nullopt, false, std::nullopt}, false, true},
        {"succeeded 23 h 59 min ago", attempted(24 * hourMs - minuteMs, false), false, false},
        {"succeeded 24 h ago", attempted(24 * hourMs, false), false, true},
        {"failed 59 min ago", attempted(59 * minuteMs, true), false, false},
        {"failed 60 min ago", attempted(60 * minuteMs, true), false, true},
        {"forced right after a success", attempted(0, false), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GuideRules::isDue(c.status, guideNow, c.force), c.due);
    }
}

TEST(GuideRules, FindsTheCurrentAndNextProgramme)
{
    const auto at = [](qint64 start, qint64 end, const char* title) {
        return Programme{"p1", "ch", guideNow + start, guideNow + end, title, {}};
    };
    const std::vector<Programme> channel{at(-2 * hourMs, -hourMs, "Earlier"), at(-hourMs, 0, "Before"),
                                         at(0, hourMs, "Now"), at(hourMs, 2 * hourMs, "Next"),
                                         at(3 * hourMs, 4 * hourMs, "Later")};
    struct Case {
        qint64 now;
        const char* current;
        const char* next;
    };
    // Programmes run from start inclusive to end exclusive: at guideNow Before has ended and Now
    // is current, while in the two-to-three-hour gap nothing is current and Later is next.
    const Case cases[] = {
        {guideNow, "Now", "Next"},
        {guideNow - 1, "Before", "Now"},
        {guideNow + hourMs - 1, "Now", "Next"},
        {guideNow + 2 * hourMs + 1, nullptr, "Later"},
        {guideNow + 5 * hourMs, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now - guideNow);
        const Programme* current = GuideRules::current(channel, c.now);
        const Programme* next = GuideRules::next(channel, c.now);
        EXPECT_EQ(current ? current->title : QString(), QString::fromUtf8(c.current));
        EXPECT_EQ(next ? next->title : QString(), QString::fromUtf8(c.next));
    }
    // upcoming leaves out the running programme: one millisecond before Now it yields Now and
    // Next, capped at two.
    const auto upcoming = GuideRules::upcoming(channel, guideNow - 1, 2);
    ASSERT_EQ(upcoming.size(), 2u);
    EXPECT_EQ(upcoming[0].title, "Now");
    EXPECT_EQ(upcoming[1].title, "Next");
}
}
