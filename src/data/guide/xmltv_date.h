#pragma once

// Reading XMLTV time stamps: "YYYYMMDDhhmmss" with an optional offset token ("Z", "+0100", "+01:00").

#include <QStringView>
#include <optional>
#include <string_view>

namespace XmlTv {
// Wall-clock ms since the epoch (UTC), or none when the text is not a valid time stamp.
std::optional<qint64> date(QStringView text);
// The same for UTF-8 text, as attribute values arrive from the XML parser.
std::optional<qint64> date(std::string_view utf8);
std::optional<qint64> date(const char* nulTerminatedUtf8);
}
