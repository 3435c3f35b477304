/*
 * Builds and checks provider URLs. normalize reduces a typed server address to a base URL ending
 * in '/', and stream extends that base with percent-encoded kind, login and file segments.
 * withQuery appends encoded query pairs. publicArtwork decides whether an artwork URL may be kept:
 * it tries a fast character scan first and falls back to QUrl, rejecting any URL with user
 * information or a login-like query name. Both encoders share one UTF-8 byte loop and differ only
 * in which bytes they keep.
 */
#include "data/providers/xtream_urls.h"

#include "core/errors.h"
#include "core/models.h"
#include "text/message_table.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

namespace {

// Upper-case hex digits, indexed by one nibble of the byte being escaped.
const char hexDigits[] = "0123456789ABCDEF";

template <class KeepByte>
QString percentEncode(const QString& text, KeepByte keep)
{
    // Works on UTF-8 bytes, so a non-ASCII character becomes one escape per byte: "é" (C3 A9)
    // gives "%C3%A9". The output is pure ASCII, which is why fromLatin1 is enough to turn it back
    // into a QString.
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        if (keep(byte)) {
            out.append(c);
        } else {
            out.append('%');
            // High nibble first, so byte 0x20 gives "%20".
            out.append(hexDigits[byte >> 4]);
            out.append(hexDigits[byte & 0xF]);
        }
    }
    return QString::fromLatin1(out);
}

bool isAlphanumeric(uchar byte)
{
    // ASCII only: every byte of a multi-byte UTF-8 character is 0x80 or above, so none of them
    // counts.
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// An address that is already in its normalised form and carries no login: lower-case http(s)
// scheme and host, an optional port, a path of unreserved characters, no query. Catalog imports
// check every artwork URL, so the usual case skips the URL parser.
bool plainAddress(const QString& text)
{
    // at ends up just past the scheme. Any other scheme, including an upper-case one, leaves 0 and
    // the full parser decides.
    qsizetype at = text.startsWith(QLatin1String("https://")) ? 8 : text.startsWith(QLatin1String("http://")) ? 7 : 0;
    if (at == 0)
        return false;
    const qsizetype hostStart = at;
    bool port = false;
    qsizetype portStart = 0;
    // The host runs up to the first '/' or the end, so an address with no path passes too. Letters
    // must be lower case, and '.' or '-' may not open the host. Once ':' is seen only digits may
    // follow, so a second ':' or a bracketed IPv6 host fails.
    for (; at < text.size() && text[at] != u'/'; ++at) {
        const char16_t c = text[at].unicode();
        const bool digit = c >= u'0' && c <= u'9';
        if (port) {
            if (!digit)
                return false;
        } else if (c == u':') {
            port = true;
            portStart = at + 1;
        } else if (!(digit || (c >= u'a' && c <= u'z') || ((c == u'.' || c == u'-') && at > hostStart))) {
            return false;
        }
    }
    // An empty host fails, and so does a port with no digits or with more than five, such as
    // ":123456".
    if (at == hostStart || (port && (at == portStart || at - portStart > 5)))
        return false;
    // The path may hold only unreserved characters and '/', so '%', '?', '#', '@' or any non-ASCII
    // character sends the text to the full parser.
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/'
            || c == u'-' || c == u'.' || c == u'_' || c == u'~';
        if (!plain)
            return false;
    }
    return true;
}

// Lets normalize drop a port that the scheme already implies.
int defaultPort(const QString& scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

} // namespace

std::optional<QUrl> parseHttpUrl(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    // The scheme is compared in lower case, so an upper-case "HTTPS" scheme is accepted as well.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString withQuery(const QString& url, const QueryPairs& pairs)
{
    // Example: the pairs (username, "a b") and (action, "x") give url +
    // "?username=a%20b&action=x".
    if (pairs.empty())
        return url;
    QStringList parts;
    for (const auto& [name, value] : pairs)
        parts << encodeQueryComponent(name) + QLatin1Char('=') + encodeQueryComponent(value);
    return url + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

QString encodeQueryComponent(const QString& text)
{
    // Everything outside letters, digits and these marks is escaped, including '/', '&', '=' and
    // space.
    static const QByteArray marks("-_.!~*'()");
    return percentEncode(text, [](uchar byte) { return isAlphanumeric(byte) || marks.contains(char(byte)); });
}

QString encodePathSegment(const QString& text)
{
    static const QByteArray reserved(" \"<>^`{}|/\\?#%");
    // Keeps printable ASCII (33–126) except the listed characters. Space, controls, DEL and
    // non-ASCII bytes are escaped, and so are '/' and '?', which would otherwise start a new
    // segment or the query.
    return percentEncode(text, [](uchar byte) { return byte >= 33 && byte <= 126 && !reserved.contains(char(byte)); });
}

QString XtreamUrls::normalize(const QString& text, bool allowHttp)
{
    const auto parsed = parseHttpUrl(text.trimmed());
    // The checks run in order, so the first rule that fails picks the message: not a complete
    // http(s) URL, then a login inside the address, then plain http while it is not allowed.
    check(parsed.has_value(), S().errCompleteUrl);
    const QUrl& url = *parsed;
    check(url.userInfo().isEmpty(), S().errCredentialsInUrl);
    const QString scheme = url.scheme().toLower();
    check(scheme == QLatin1String("https") || allowHttp, S().errEnableHttp);

    // A known endpoint file as last segment is dropped, so a pasted API address reduces to its
    // directory. "/panel/player_api.php" splits into "", "panel" and "player_api.php"; the last is
    // emptied and the join gives "/panel/". An empty path becomes "/", and the result always
    // starts and ends with '/'.
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    QStringList segments = path.split(QLatin1Char('/'));
    static const QStringList endpoints{QStringLiteral("get.php"), QStringLiteral("player_api.php"),
                                       QStringLiteral("xmltv.php")};
    if (endpoints.contains(segments.last()))
        segments.last().clear();
    path = segments.join(QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));

    // QUrl returns an IPv6 host without brackets. A ':' in the host marks one, and the brackets
    // are put back so the port separator stays unambiguous.
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString result = scheme + QStringLiteral("://") + host;
    // A port equal to the scheme's default is left out, so an https address on port 443 and one
    // with no port normalise to the same base. No query or fragment is carried over.
    if (url.port() != -1 && url.port() != defaultPort(scheme))
        result += QLatin1Char(':') + QString::number(url.port());
    return result + path;
}

QString XtreamUrls::stream(const QString& baseUrl, const Credentials& credentials, const CatalogItem& item)
{
    // A series has no stream of its own, only its episodes do. Episodes use the "series" path
    // kind, and movies and anything else use "movie". baseUrl is taken as given, so it needs the
    // trailing '/' that normalize produces.
    check(item.kind != ContentKind::SERIES, S().errChooseEpisode);
    const QString kind = item.kind == ContentKind::LIVE      ? QStringLiteral("live")
                         : item.kind == ContentKind::EPISODE ? QStringLiteral("series")
                                                             : QStringLiteral("movie");
    // An extension that is missing, longer than 8 characters or not alphanumeric is replaced by
    // "mp4". Example: a live item with remote id 42 and extension "ts" gives baseUrl +
    // "live/<user>/<pass>/42.ts".
    static const QRegularExpression safeExtension(QStringLiteral("^[a-zA-Z0-9]{1,8}$"));
    const QString extension =
        safeExtension.match(item.extension).hasMatch() ? item.extension : QStringLiteral("mp4");
    const QStringList segments{kind, credentials.username, credentials.password,
                               item.remoteId + QLatin1Char('.') + extension};
    // Each segment is encoded on its own, so a '/' in a username or password becomes %2F instead
    // of adding a path level.
    QStringList encoded;
    for (const auto& segment : segments)
        encoded << encodePathSegment(segment);
    return baseUrl + encoded.join(QLatin1Char('/'));
}

std::optional<QString> XtreamUrls::publicArtwork(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // The fast path returns the text unchanged, because its grammar already rules out a login and
    // a query.
    if (plainAddress(*text))
        return *text;
    const auto url = parseHttpUrl(*text);
    if (!url || url->isRelative() || !url->userInfo().isEmpty())
        return std::nullopt;
    // Query names are compared case-insensitively after full decoding, so "Password" or a
    // percent-encoded name counts too. Values are not examined.
    if (url->hasQuery()) {
        static const QStringList secrets{QStringLiteral("username"), QStringLiteral("password"),
                                         QStringLiteral("token"), QStringLiteral("auth")};
        const QUrlQuery query(*url);
        for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
            if (secrets.contains(name.toLower()))
                return std::nullopt;
    }
    // What gets stored is QUrl's fully encoded string, which can be spelled differently from the
    // input.
    return url->toString(QUrl::FullyEncoded);
}
