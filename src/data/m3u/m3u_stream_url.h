#pragma once

// What the playlist reader needs to know about a stream line: is it an absolute HTTP(S) URL with a
// host, and what is its host and last path segment.

#include <QString>
#include <QStringView>
#include <optional>

struct M3uHost {
    QStringView raw;    // as written in the URL, when that needs no normalisation but lower case
    QString normalized; // otherwise, from a full parse
    QString text() const { return normalized.isNull() ? raw.toString().toLower() : normalized; }
};

// The host when the text is an absolute http or https URL with a host; none otherwise.
// A text with a double quote is never a stream URL: it is a piece of a broken attribute.
std::optional<M3uHost> m3uStreamHost(QStringView text);
// The URL path's last segment with percent-escapes decoded (the raw segment when they do not
// decode); empty when there is none.
QString m3uLastPathSegment(QStringView url);
