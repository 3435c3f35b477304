/*
 * Parses XMLTV timestamps, fourteen digits of year, month, day, hour, minute and second optionally
 * followed by an offset such as +0100, into milliseconds since the Unix epoch in UTC. It accepts
 * UTF-16 text, a sized UTF-8 view or a NUL-terminated UTF-8 string. One template parser serves all
 * three through Text, which hides whether the end is a length or a NUL. Any invalid part yields
 * nullopt rather than a partial value.
 */
#include "data/guide/xmltv_date.h"

#include <array>

namespace {
// A text of known length, or a NUL-terminated one (length −1) as the XML parser hands attributes over.
template <class Char>
struct Text {
    const Char* chars;
    qsizetype length;
    // With a negative length, reading stops at the first NUL, so a NUL-terminated string is never
    // read past its end.
    bool has(qsizetype at) const { return length < 0 ? chars[at] != 0 : at < length; }
};

// Only ASCII white space separates the tokens we read; other characters make the token invalid anyway.
template <class Char>
inline bool isBlank(Char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Char>
inline bool digits(const Char* text, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        // Unsigned subtraction wraps characters below '0' to large values, so the single
        // comparison with 9 rejects every non-digit.
        const auto digit = unsigned(text[i]) - unsigned('0');
        if (digit > 9)
            return false;
        value = value * 10 + int(digit);
    }
    return true;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
qint64 daysFromCivil(int year, int month, int day)
{
    // Counting years from March puts the leap day last, so the day-of-year formula needs no leap
    // case; January and February count as the previous year.
    year -= month <= 2;
    // This makes the division round toward negative infinity for years below 0, since C++ integer
    // division truncates toward zero.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970, month 1, day 1: year becomes 1969, era 4, yearOfEra 369, dayOfYear 306, and
    // dayOfEra 135080. Then 584388 + 135080 − 719468 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

// "Z", or "+hh", "+hhmm", "+hh:mm", "+hhmmss", "+hh:mm:ss" (or "-") with hours at most 18 and
// minutes and seconds at most 59.
template <class Char>
std::optional<qint64> offsetMs(const Char* text, qsizetype length)
{
    if (length == 1 && text[0] == 'Z')
        return 0;
    if (length < 3 || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    int parts[3] = {0, 0, 0};
    if (!digits(text + 1, 2, parts[0]))
        return std::nullopt;
    // Minutes and seconds are optional and each may follow a colon, so "+0530" and "+05:30" both
    // give 19 800 000 ms.
    qsizetype at = 3;
    for (int part = 1; part < 3 && at < length; ++part) {
        if (text[at] == ':')
            ++at;
        if (at + 2 > length || !digits(text + at, 2, parts[part]))
            return std::nullopt;
        at += 2;
    }
    // The parse must end exactly at the token's end, so seven digits such as "+0100000" are
    // rejected after both parts were read.
    if (at != length || parts[0] > 18 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]) * qint64(1000);
}

template <class Char>
std::optional<qint64> parse(Text<Char> text)
{
    const Char* chars = text.chars;
    qsizetype at = 0;
    while (text.has(at) && isBlank(chars[at]))
        ++at;
    const qsizetype first = at;
    while (text.has(at) && !isBlank(chars[at]))
        ++at;
    // an offset attached without a space lies beyond the 14 digits and is ignored
    if (at - first < 14)
        return std::nullopt;
    const Char* stamp = chars + first;
    int year, month, day, hour, minute, second;
    if (!digits(stamp, 4, year) || !digits(stamp + 4, 2, month) || !digits(stamp + 6, 2, day) ||
        !digits(stamp + 8, 2, hour) || !digits(stamp + 10, 2, minute) || !digits(stamp + 12, 2, second))
        return std::nullopt;
    // daysInMonth rejects day 31 of April and day 29 of February outside leap years; a second of
    // 60 is rejected too.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    qint64 offset = 0;
    while (text.has(at) && isBlank(chars[at]))
        ++at;
    if (text.has(at)) {
        const qsizetype start = at;
        while (text.has(at) && !isBlank(chars[at]))
            ++at;
        const auto parsed = offsetMs(chars + start, at - start);
        if (!parsed)
            return std::nullopt;
        offset = *parsed;
    }
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // The offset is local time minus UTC, so it is subtracted: 12:00:00 at +0100 becomes 11:00:00
    // UTC, 3 600 000 ms earlier.
    return seconds * 1000 - offset;
}
}

std::optional<qint64> XmlTv::date(QStringView text)
{
    // utf16 together with the view's size gives a sized text, so the view need not end in a NUL.
    return parse(Text<char16_t>{text.utf16(), text.size()});
}

std::optional<qint64> XmlTv::date(std::string_view utf8)
{
    return parse(Text<char>{utf8.data(), qsizetype(utf8.size())});
}

std::optional<qint64> XmlTv::date(const char* utf8)
{
    return parse(Text<char>{utf8, -1});
}
