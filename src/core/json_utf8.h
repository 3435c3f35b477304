#pragma once

// JSON string literals written straight into UTF-8 bytes: sealed values and playlist snapshots run to
// tens of megabytes, so no intermediate UTF-16 text is built.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// `text` as a JSON string, escaped as QJsonDocument writes it: the short forms, \u00XX for other
// control characters, and \uXXXX for a lone surrogate, which has no UTF-8 form.
void appendJsonUtf8(QByteArray& out, QStringView text);

// UTF-8 bytes as a JSON string: quotes, backslashes and control characters escaped the same way,
// every other byte copied.
void appendJsonEscapedUtf8(QByteArray& out, QByteArrayView utf8);
