/*
 * Checks XmlTv::date, which turns an XMLTV timestamp into milliseconds since the epoch, against a
 * table of accepted and rejected texts; the QString and std::string_view overloads must both give
 * each expected value.
 */
#include "data/guide/xmltv_date.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {
// Milliseconds since the epoch for a UTC wall-clock time, used to write the expected values.
qint64 utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC).toMSecsSinceEpoch();
}

struct DateCase {
    const char* text;
    std::optional<qint64> expected;
};

// A stamp with no usable offset is read as UTC, so 20:30 stays 20:30.
const qint64 local2030 = utc(2024, 3, 15, 20, 30);

// An offset is subtracted: -0230 gives 20:30 + 2:30 = 23:00, +013045 gives 20:30:00 - 1:30:45 =
// 18:59:15, and +1800, the largest accepted, gives 02:30. Calendar checks reject 30 February, 29
// February in 2023 and 1900, hour 24, and minute or second 60.
const DateCase dateCases[] = {
    {"20240315203000 +0100", utc(2024, 3, 15, 19, 30)},
    {"20240315203000", local2030},
    {"20240315203000 Z", local2030},
    {"20240315203000+0100", local2030}, // attached offset: only the first 14 characters are read
    {"202403152030001", local2030},
    {"20240315203000 +01:00", utc(2024, 3, 15, 19, 30)},
    {"20240315203000 +01", utc(2024, 3, 15, 19, 30)},
    {"20240315203000 -0230", utc(2024, 3, 15, 23, 0)},
    {"20240315203000 +013045", utc(2024, 3, 15, 18, 59, 15)},
    {"20240315203000 +01:30:45", utc(2024, 3, 15, 18, 59, 15)},
    {"20240315203000 +1800", utc(2024, 3, 15, 2, 30)},
    {"  20240315203000 \t +0100   ignored tokens", utc(2024, 3, 15, 19, 30)},
    {"20240315203000 +0100 +0500", utc(2024, 3, 15, 19, 30)},
    {"19700101000000 +0000", 0},
    {"20240229120000", utc(2024, 2, 29, 12, 0)},
    {"20000229120000", utc(2000, 2, 29, 12, 0)},
    {"20240315203000 +1900", std::nullopt},
    {"20240315203000 +0160", std::nullopt},
    {"20240315203000 +010060", std::nullopt},
    {"20240315203000 +01:0", std::nullopt},
    {"20240315203000 0100", std::nullopt},
    {"20240315203000 EST", std::nullopt},
    {"20240315203000 z", std::nullopt},
    {"20240230120000", std::nullopt},
    {"20230229120000", std::nullopt},
    {"19000229120000", std::nullopt},
    {"20240431120000", std::nullopt},
    {"20241315120000", std::nullopt},
    {"20240015120000", std::nullopt},
    {"20240300120000", std::nullopt},
    {"20240315240000", std::nullopt},
    {"20240315126000", std::nullopt},
    {"20240315120060", std::nullopt},
    {"2024031520300", std::nullopt},
    {"2024-03-15T20:30:00", std::nullopt},
    {"2024031520300a", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
};

TEST(XmlTvDate, ReadsStampsAndOffsets)
{
    for (const auto& c : dateCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XmlTv::date(QString::fromUtf8(c.text)), c.expected);
        EXPECT_EQ(XmlTv::date(std::string_view(c.text)), c.expected);
    }
}
}
