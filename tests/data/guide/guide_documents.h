#pragma once

// Small XMLTV documents and gzip data for the guide tests.

#include <QByteArray>
#include <QString>
#include <functional>
#include <iosfwd>

struct Programme;
// Readable failure output for programmes.
void PrintTo(const Programme& programme, std::ostream* out);

inline constexpr qint64 hourMs = 3600000;
// 2024-03-15 12:00:00 UTC
inline constexpr qint64 guideNow = 1710504000000;

// "YYYYMMDDhhmmss +0000" for the given time.
QString xmltvStamp(qint64 ms);
// One programme element; an empty start or stop leaves the attribute out.
QString programmeElement(const QString& channel, const QString& start, const QString& stop, const QString& body);
QString programmeAt(const QString& channel, qint64 start, qint64 stop, const QString& title,
                    const QString& description = {});
QString tvDocument(const QString& body);


// The failure text of a call, or an empty text when it succeeds.
QString failureOf(const std::function<void()>& call);
