#include "data/m3u/m3u_stream_url.h"

#include "data/providers/xtream_urls.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

bool isHostCharacter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Dot-separated labels of up to 63 letters, digits, "_" and "-" (not at either end of a label),
// with an optional final dot, no encoded international label ("xn--") and not all starting with a
// digit (the URL parser rewrites numeric hosts such as "1.2.3" as IPv4 addresses): exactly the
// hosts that need no further normalisation.
bool isPlainHost(QStringView host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    bool named = false;
    qsizetype labelStart = 0;
    for (qsizetype i = 0; i <= host.size(); ++i) {
        if (i < host.size() && host[i] != u'.') {
            if (!isHostCharacter(host[i].unicode()))
                return false;
            continue;
        }
        const qsizetype length = i - labelStart;
        if (length == 0)
            return i == host.size() && i > 0 && named; // a final dot
        if (length > 63 || host[labelStart] == u'-' || host[i - 1] == u'-')
            return false;
        if (host.sliced(labelStart, length).startsWith(u"xn--", Qt::CaseInsensitive))
            return false; // shown decoded by the URL parser
        named = named || !(host[labelStart] >= u'0' && host[labelStart] <= u'9');
        labelStart = i + 1;
    }
    return named;
}

// The value of up to `digits` ASCII digits (an empty text reads as 0); none for anything else.
std::optional<int> decimal(QStringView text, qsizetype digits)
{
    if (text.size() > digits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Four decimal numbers 0–255 without leading zeros: an IPv4 address the URL parser keeps as written.
bool isPlainAddress(QStringView host)
{
    const auto parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (QStringView part : parts) {
        const auto value = decimal(part, 3);
        if (part.isEmpty() || (part.size() > 1 && part.front() == u'0') || !value || *value > 255)
            return false;
    }
    return true;
}

bool isPlainPort(QStringView port)
{
    const auto value = decimal(port, 5);
    return value && *value <= 65535;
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
    if (text.contains(u'"'))
        return std::nullopt;
    const qsizetype start = schemeLength(text);
    if (start == 0)
        return parsedHost(text);
    qsizetype end = start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    const QStringView authority = text.sliced(start, end - start);
    if (authority.contains(u'@'))
        return parsedHost(text);
    const qsizetype colon = authority.indexOf(u':');
    const QStringView host = colon < 0 ? authority : authority.left(colon);
    if (!(isPlainHost(host) || isPlainAddress(host)) || (colon >= 0 && !isPlainPort(authority.sliced(colon + 1))))
        return parsedHost(text);
    return M3uHost{host, QString()};
}

QString m3uLastPathSegment(QStringView url)
{
    const QUrl parsed(url.toString(), QUrl::TolerantMode);
    const QString path = parsed.path(QUrl::FullyEncoded);
    const QString segment = path.sliced(path.lastIndexOf(u'/') + 1);
    QByteArray bytes;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const QChar c = segment[i];
        if (c != u'%') {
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
