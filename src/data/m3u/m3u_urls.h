#pragma once

// M3U addresses: the form that is stored sealed, the short form shown and stored as the base URL,
// and an Xtream account hidden in a pasted "get.php" link.

#include <QString>

struct PlaylistInput;
#include <optional>

struct XtreamAccount {
    QString baseUrl; // scheme://host[:port]/path/
    QString username;
    QString password;
    bool operator==(const XtreamAccount&) const = default;
};

class M3uUrls {
public:
    // The URL in its normalised text form, path and query kept (the query often carries the
    // account). Raises ValidationError(errCompleteUrl) for anything but an http(s) URL with a host,
    // and ValidationError(errEnableHttp) for plain HTTP unless allowed.
    static QString normalize(const QString& text, bool allowHttp);
    // scheme://host[:port]/ — empty for an invalid URL.
    static QString display(const QString& url);
    // The account of a link whose query has non-empty "username" and "password".
    static std::optional<XtreamAccount> xtreamAccount(const QString& text);
    // The form after the address field received `text` at once (a paste): an Xtream form takes
    // address, user name and password from a link that carries them; an M3U URL form does the same
    // and becomes an Xtream form when the link is a "get.php" link; otherwise only the address
    // changes. A file form only takes the text as its address.
    static PlaylistInput applyPasted(const PlaylistInput& input, const QString& text);
};
