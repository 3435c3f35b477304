/*
 * Checks the startup timing text: no elapsed line under 3000 ms, whole seconds rounded down from
 * there, and the slow hint from 20000 ms on.
 */
#include "state/startup_rules.h"

#include <QString>
#include <gtest/gtest.h>

TEST(StartupRules, ElapsedLineAndSlowHint)
{
    struct Case {
        qint64 elapsed;
        const char* line;
        bool slow;
    };
    // Pairs such as 3999 → "3 s" and 19999 → no hint pin the boundaries from both sides.
    const Case cases[] = {
        {0, nullptr, false},   {2999, nullptr, false}, {3000, "3 s", false},  {3999, "3 s", false},
        {4000, "4 s", false},  {19999, "19 s", false}, {20000, "20 s", true}, {125000, "125 s", true},
    };
    for (const auto& c : cases) {
        const auto line = StartupRules::elapsedLine(c.elapsed);
        if (c.line)
            EXPECT_EQ(line, QString(c.line)) << c.elapsed;
        else
            EXPECT_EQ(line, std::nullopt) << c.elapsed;
        EXPECT_EQ(StartupRules::showSlowHint(c.elapsed), c.slow) << c.elapsed;
    }
    // Each startup stage has its own fixed loading text.
    EXPECT_EQ(StartupRules::stageText(StartupStage::profiles), "Loading profiles…");
    EXPECT_EQ(StartupRules::stageText(StartupStage::playlists), "Loading playlists…");
}
