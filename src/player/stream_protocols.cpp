#include "player/stream_protocols.h"

#include <QStringList>

namespace {

// The scheme as libmpv reads it: the text before "://" when it is a scheme by RFC 3986 (a letter, then
// letters, digits, "+", "-" or "."); none means libmpv opens the text as a file path.
QString schemeOf(const QString& url)
{
    const qsizetype end = url.indexOf(QLatin1String("://"));
    if (end < 1 || !url.at(0).isLetter() || url.at(0).unicode() > 0x7F)
        return {};
    for (qsizetype i = 1; i < end; ++i) {
        const char16_t c = url.at(i).unicode();
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && c != '+' && c != '-' && c != '.')
            return {};
    }
    return url.left(end).toLower();
}

} // namespace

bool isAllowedStreamUrl(const QString& url)
{
    if (url.isEmpty() || url == QLatin1String("-"))
        return false;
    const QString scheme = schemeOf(url);
    if (scheme.isEmpty())
        return true;
    static const QStringList allowed = QString::fromLatin1(streamProtocols).split(QLatin1Char(','));
    const QStringList parts = scheme.split(QLatin1Char('+'));
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) { return allowed.contains(part); });
}
