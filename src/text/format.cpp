/*
 * Builds display text for positions, clock times, dates and playback speeds, and scans text for
 * Arabic script, reading month names and the date pattern from the current message table.
 */
#include "text/format.h"

#include "text/message_table.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {
QString padded(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

bool isArabicLetter(char16_t c)
{
    // Compares single UTF-16 code units against fixed ranges, so a surrogate half never counts as
    // a match.
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x0870 && c <= 0x08FF)
        || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}
}

QString formatTime(qint64 ms)
{
    // Negative input clamps to zero. For example, 3725000 ms is 3725 s, which gives 1 hour, 2
    // minutes and 5 seconds: "1:02:05". 59999 ms gives "0:59".
    const qint64 totalSeconds = std::max<qint64>(ms, 0) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 % 60;
    const qint64 seconds = totalSeconds % 60;
    if (hours == 0)
        return QString::number(minutes) + QLatin1Char(':') + padded(seconds);
    return QString::number(hours) + QLatin1Char(':') + padded(minutes) + QLatin1Char(':') + padded(seconds);
}

QString clock(qint64 epochMs)
{
    const QTime time = QDateTime::fromMSecsSinceEpoch(epochMs).time();
    return padded(time.hour()) + QLatin1Char(':') + padded(time.minute());
}

QString dateTime(qint64 epochMs)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(epochMs).date();
    const Strings& s = S();
    // Qt months run from 1 to 12, while monthsShort is a 0-based array of 12.
    return s.dateTimeLabel(date.day(), s.monthsShort[std::size_t(date.month() - 1)], date.year(), clock(epochMs));
}

QString speedText(double speed)
{
    // A whole number such as 2 keeps one decimal, "2.0"; the shortest form would print just "2".
    if (speed == std::floor(speed))
        return QString::number(speed, 'f', 1);
    return QString::number(speed, 'g', QLocale::FloatingPointShortest);
}

bool hasArabicScript(QStringView text)
{
    for (QChar c : text) {
        if (isArabicLetter(c.unicode()))
            return true;
    }
    return false;
}
