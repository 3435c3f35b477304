#pragma once

// Small formatting helpers every screen uses for times, dates, playback speed and script detection.

#include <QString>

// A playback position or duration: "0:07", "59:59", "1:00:00"; negative values count as 0.
QString formatTime(qint64 ms);
// Local time of day, 24-hour, both parts padded: "07:05".
QString clock(qint64 epochMs);
// Local date and time of day in the current language: "14 Dec 2026, 07:05".
QString dateTime(qint64 epochMs);
// A playback speed figure: whole numbers with one decimal ("1.0"), others in their shortest form ("0.75").
QString speedText(double speed);
// Whether the text contains Arabic letters.
bool hasArabicScript(QStringView text);
