#pragma once

// The login text a sealed credential holds: {"username":"…","password":"…"} in UTF-8. Playlist
// snapshots travel as the password, so both directions work on tens of megabytes in one pass.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

struct Credentials;

// Compact JSON, byte for byte what QJsonDocument writes for the two members in this order.
QByteArray credentialsJson(const Credentials& credentials);

// The same text for an empty user name and a password already in UTF-8 (a playlist snapshot):
// the password is escaped byte by byte.
QByteArray loginJsonWithUtf8Password(QByteArrayView password);

// The login in a JSON text; none unless it is an object whose "username" and "password" are
// texts. The compact shape (with any JSON white space) is read directly, anything else by the
// general JSON reader.
std::optional<Credentials> readCredentialsJson(QByteArrayView utf8);
