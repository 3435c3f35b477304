#pragma once

// Undoes a gzip or deflate Content-Encoding piece by piece, in bounded output pieces, so that a
// small compressed body never inflates further than its reader counts and allows.

#include "core/inflater.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>

class BodyDecoder {
public:
    // Receives each decoded piece; returns false to stop decoding.
    using Sink = std::function<bool(const QByteArray&)>;

    // None when the encoding is absent or not one the transport asks for: the body is read as sent.
    static std::unique_ptr<BodyDecoder> forEncoding(const QByteArray& contentEncoding);
    ~BodyDecoder();
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    // False when the compressed stream is corrupt.
    bool decode(QByteArrayView piece, const Sink& sink);

private:
    BodyDecoder();
    Inflater inflater_;
    bool ended_ = false;
};
