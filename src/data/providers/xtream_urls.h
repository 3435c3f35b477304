#pragma once

// Provider addresses: server address normalisation, stream URLs, query strings and the check
// that keeps artwork URLs carrying a login out of storage.

#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

struct CatalogItem;
struct Credentials;

using QueryPairs = std::vector<std::pair<QString, QString>>;

// Parses leniently; only http and https URLs with a non-empty host are accepted.
std::optional<QUrl> parseHttpUrl(const QString& text);
// url + "?" + the encoded pairs joined by "&", or url unchanged when there are none.
QString withQuery(const QString& url, const QueryPairs& pairs);
// UTF-8 percent-encoding; only letters, digits and -_.!~*'() stay (a space becomes %20).
QString encodeQueryComponent(const QString& text);
// UTF-8 percent-encoding of controls, non-ASCII and the characters that would end a segment.
QString encodePathSegment(const QString& text);

class XtreamUrls {
public:
    // The base URL of a typed server address, ending in "/". Raises ValidationError.
    static QString normalize(const QString& text, bool allowHttp);
    // The playable URL of a channel, movie or episode. Raises ValidationError for a series.
    static QString stream(const QString& baseUrl, const Credentials& credentials, const CatalogItem& item);
    // The URL when it may be stored and shown: none for anything but a plain http(s) URL without a
    // login in its user information or query.
    static std::optional<QString> publicArtwork(const std::optional<QString>& text);
};
