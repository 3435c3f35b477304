#pragma once

// Bodies a hostile or broken provider may send, for tests of the transport's bounds.

#include "support/fake/http_server.h"

#include <QByteArray>

// A gzip stream of that many zero bytes: about a thousandth of the size on the wire.
QByteArray gzipOfZeros(qint64 inflatedBytes);

// A reply whose body inflates to that many bytes, labelled Content-Encoding: gzip.
ServerReply gzipBomb(qint64 inflatedBytes);

// A reply whose body never ends in any test's lifetime (a petabyte of "x").
ServerReply endlessBody(QByteArray contentType = "text/plain; charset=utf-8");
