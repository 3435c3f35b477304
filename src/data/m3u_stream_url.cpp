/*
 * Finds the host of an M3U stream URL and the decoded last segment of its path. `m3uStreamHost`
 * takes a fast path for http and https URLs whose authority is a plain host with an optional plain
 * port, and returns a view into the text. Any other shape goes through `parseHttpUrl` and returns
 * an owned host string instead: another scheme, user info, an unusual host or an unusual port.
 */
#include "data/m3u_stream_url.h"

#include "data/xtream_urls.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

bool isHostCharacter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Dot-separated labels of letters, digits, "_" and "-" (not at either end of a label), with an
// optional final dot: exactly the hosts that need no further normalisation.
bool isPlainHost(QStringView host)
{
    if (host.isEmpty())
        return false;
    qsizetype labelStart = 0;
    // The loop runs one step past the end so that the last label is checked as if a dot followed
    // it.
    for (qsizetype i = 0; i <= host.size(); ++i) {
        if (i < host.size() && host[i] != u'.') {
            if (!isHostCharacter(host[i].unicode()))
                return false;
            continue;
        }
        const qsizetype length = i - labelStart;
        // An empty label passes only at the very end after other characters. So "a.b." is
        // accepted, while "a..b" and ".a" are rejected.
        if (length == 0)
            return i == host.size() && i > 0; // a final dot
        if (host[labelStart] == u'-' || host[i - 1] == u'-')
            return false;
        labelStart = i + 1;
    }
    return true;
}

bool isPlainPort(QStringView port)
{
    // At most five digits keeps `value` well inside int. An empty port adds nothing and is
    // accepted as 0.
    if (port.size() > 5)
        return false;
    int value = 0;
    for (QChar c : port) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 65535;
}

std::optional<M3uHost> parsedHost(QStringView text)
{
    const auto url = parseHttpUrl(text.toString());
    if (!url)
        return std::nullopt;
    return M3uHost{QStringView(), url->host()};
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

qsizetype schemeLength(QStringView text)
{
    const auto hasPrefix = [&](QStringView prefix) { return text.startsWith(prefix, Qt::CaseInsensitive); };
    if (hasPrefix(u"http://"))
        return 7;
    if (hasPrefix(u"https://"))
        return 8;
    return 0;
}

} // namespace

std::optional<M3uHost> m3uStreamHost(QStringView text)
{
    // A text holding a double quote gets no host at all.
    if (text.contains(u'"'))
        return std::nullopt;
    const qsizetype start = schemeLength(text);
    if (start == 0)
        return parsedHost(text);
    qsizetype end = start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    const QStringView authority = text.sliced(start, end - start);
    // User info before the host is left to the full parser.
    if (authority.contains(u'@'))
        return parsedHost(text);
    const qsizetype colon = authority.indexOf(u':');
    const QStringView host = colon < 0 ? authority : authority.left(colon);
    if (!isPlainHost(host) || (colon >= 0 && !isPlainPort(authority.sliced(colon + 1))))
        return parsedHost(text);
    return M3uHost{host, QString()};
}

// Percent-decodes the last path segment into bytes and reads them as UTF-8, so "%C3%A9" becomes
// "é". The still-encoded segment is returned when a "%" lacks two hex digits after it, or when the
// bytes are not valid UTF-8.
QString m3uLastPathSegment(QStringView url)
{
    const QUrl parsed(url.toString(), QUrl::TolerantMode);
    const QString path = parsed.path(QUrl::FullyEncoded);
    const QString segment = path.sliced(path.lastIndexOf(u'/') + 1);
    QByteArray bytes;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const QChar c = segment[i];
        if (c != u'%') {
            // The path was taken fully encoded, so every non-"%" character here is ASCII and fits
            // in one byte.
            bytes += c.toLatin1();
            continue;
        }
        const int high = i + 2 < segment.size() ? hexValue(segment[i + 1]) : -1;
        const int low = i + 2 < segment.size() ? hexValue(segment[i + 2]) : -1;
        if (high < 0 || low < 0)
            return segment;
        bytes += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? segment : decoded;
}
