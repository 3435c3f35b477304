/*
 * Checks and reshapes M3U addresses once parseHttpUrl accepts them as http(s) URLs. normalize
 * throws ValidationError for unusable text and for plain HTTP unless allowed. display and
 * xtreamAccount both build their short origin with the local origin() helper. applyPasted uses
 * xtreamAccount to fill form fields from a pasted link that carries username and password.
 */
#include "data/m3u/m3u_urls.h"

#include "core/errors.h"
#include "core/playlist_input.h"
#include "data/providers/xtream_urls.h"
#include "text/message_table.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// scheme://host[:port] — the port only when it is not the scheme's own.
QString origin(const QUrl& url)
{
    const QString scheme = url.scheme();
    QString host = url.host(QUrl::FullyEncoded);
    // An IPv6 host contains colons and needs brackets so the port separator stays unambiguous.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const int port = url.port();
    const int defaultPort = scheme == u"https" ? 443 : 80;
    const QString portText = port >= 0 && port != defaultPort ? u':' + QString::number(port) : QString();
    return scheme + QStringLiteral("://") + host + portText;
}

} // namespace

QString M3uUrls::normalize(const QString& text, bool allowHttp)
{
    const auto url = parseHttpUrl(text.trimmed());
    if (!url)
        throw ValidationError(S().errCompleteUrl);
    if (url->scheme() != u"https" && !allowHttp)
        throw ValidationError(S().errEnableHttp);
    return url->toString(QUrl::FullyEncoded);
}

QString M3uUrls::display(const QString& text)
{
    const auto url = parseHttpUrl(text);
    return url ? origin(*url) + u'/' : QString();
}

std::optional<XtreamAccount> M3uUrls::xtreamAccount(const QString& text)
{
    const auto url = parseHttpUrl(text.trimmed());
    if (!url)
        return std::nullopt;
    const QUrlQuery query(*url);
    const QString username = query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
    const QString password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    if (username.isEmpty() || password.isEmpty())
        return std::nullopt;
    QStringList segments = url->path(QUrl::FullyEncoded).split(u'/');
    // Without letter case, as the paste check reads "get.php": "GET.PHP" must not become a folder.
    const QString last = segments.last().toLower();
    if (last == u"get.php" || last == u"player_api.php" || last == u"xmltv.php")
        segments.last() = QString();
    QString path = segments.join(u'/');
    // An empty path becomes "/" here, and "/dir" becomes "/dir/", so the base URL always ends with
    // a slash.
    if (!path.endsWith(u'/'))
        path += u'/';
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    return XtreamAccount{origin(*url) + path, username, password};
}

PlaylistInput M3uUrls::applyPasted(const PlaylistInput& input, const QString& text)
{
    PlaylistInput result = input;
    result.url = text;
    // A file form keeps its type and only takes the pasted text as its address.
    if (input.type == PlaylistType::m3uFile)
        return result;
    const auto account = xtreamAccount(text);
    if (!account)
        return result;
    const auto url = parseHttpUrl(text.trimmed());
    const bool getLink = url && url->path().toLower().endsWith(QStringLiteral("/get.php"));
    // An M3U URL form pasted with a credential-bearing link that is not get.php keeps its type and
    // the full pasted text.
    if (input.type == PlaylistType::xtream || (input.type == PlaylistType::m3uUrl && getLink)) {
        result.url = account->baseUrl;
        result.username = account->username;
        result.password = account->password;
        result.type = PlaylistType::xtream;
    }
    return result;
}
