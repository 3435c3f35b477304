/*
 * Checks the text formatters: durations, playback speed, the local clock and date strings, and
 * detection of Arabic script.
 */
#include "text/format.h"
#include "text/message_table.h"

#include <QDateTime>
#include <gtest/gtest.h>

TEST(Format, TimeBelowAndAboveOneHour)
{
    // Durations truncate to whole seconds (7999 ms gives "0:07"). Negative values clamp to "0:00".
    // The hour field appears only from 3600000 ms on.
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {7000, "0:07"},        {7999, "0:07"},      {3599000, "59:59"},       {3600000, "1:00:00"},
        {-5, "0:00"},          {0, "0:00"},         {605000, "10:05"},        {36061000, "10:01:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTime(c.ms), c.text) << c.ms;
}

TEST(Format, SpeedWritesWholeNumbersWithOneDecimal)
{
    // Whole numbers gain ".0"; other speeds keep the decimals they have, such as "0.75".
    const struct {
        double speed;
        const char* text;
    } cases[] = {{1.0, "1.0"}, {0.75, "0.75"}, {2.0, "2.0"}, {1.25, "1.25"}, {1.5, "1.5"}, {0.5, "0.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(speedText(c.speed), c.text) << c.speed;
}

TEST(Format, ClockAndDateUseLocalTime)
{
    // Both instants are built in local time, so the expectations hold in any time zone the tests
    // run in.
    const qint64 morning = QDateTime(QDate(2026, 3, 4), QTime(7, 5, 59)).toMSecsSinceEpoch();
    const qint64 evening = QDateTime(QDate(2026, 12, 14), QTime(23, 40)).toMSecsSinceEpoch();
    EXPECT_EQ(clock(morning), "07:05");
    EXPECT_EQ(clock(evening), "23:40");
    // The date text uses month names, so English is applied first to fix "Mar" and "Dec".
    applyLanguage("en");
    EXPECT_EQ(dateTime(morning), "4 Mar 2026, 07:05");
    EXPECT_EQ(dateTime(evening), "14 Dec 2026, 23:40");
}

TEST(Format, ArabicScriptIsFoundInEveryArabicBlock)
{
    // The cases probe block edges: 0xFEFC still counts and 0xFEFD does not. Greek, Cyrillic and
    // Hebrew never match, while the Arabic-Indic digit "٣" alone is enough.
    const struct {
        QString text;
        bool arabic;
    } cases[] = {
        {"The Matrix", false},        {"", false},
        {"Ελληνικά Русский", false},  {"فيلم", true},
        {"Movie ٣", true},            {QString(QChar(0x0750)), true},
        {QString(QChar(0x08A0)), true}, {QString(QChar(0xFB50)), true},
        {QString(QChar(0xFEFC)), true}, {QString(QChar(0xFEFD)), false},
        {QString(QChar(0x05D0)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasArabicScript(c.text), c.arabic) << c.text.toStdString();
}
