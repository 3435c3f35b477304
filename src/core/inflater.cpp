/*
 * Wraps a zlib inflate stream behind a private struct. Input is inflated into one reusable output
 * buffer of fixed size, and each filled piece goes to the caller's sink. feed may be called
 * repeatedly on one stream; restart resets it for a following gzip member.
 */
#include "core/inflater.h"

#include <QByteArray>
#include <zlib.h>

struct Inflater::Stream {
    z_stream z{};
    QByteArray output;
};

Inflater::Inflater(Framing framing, qsizetype pieceBytes) : stream_(std::make_unique<Stream>())
{
    // The buffer size fixes the largest piece a sink ever receives.
    stream_->output.resize(pieceBytes);
    // 15 + 16: gzip framing only; 15 + 32: zlib works out gzip or zlib framing from the header
    started_ = inflateInit2(&stream_->z, framing == Framing::gzip ? 15 + 16 : 15 + 32) == Z_OK;
}

Inflater::~Inflater()
{
    // Only a stream that inflateInit2 accepted is ended.
    if (started_)
        inflateEnd(&stream_->z);
}

Inflater::Result Inflater::feed(QByteArrayView input, const Sink& sink)
{
    z_stream& z = stream_->z;
    QByteArray& output = stream_->output;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = uInt(input.size());
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(output.data());
        z.avail_out = uInt(output.size());
        const int result = ::inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress was possible this round, so it is not treated as
        // corruption; it returns more through the check below.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return Result::corrupt;
        const qsizetype produced = output.size() - qsizetype(z.avail_out);
        if (produced > 0 && !sink(QByteArrayView(output.constData(), produced)))
            return Result::stopped;
        if (result == Z_STREAM_END)
            return Result::ended;
        // When the buffer was filled completely, the loop runs again to drain more output from the
        // same input.
        if (z.avail_out > 0)
            return Result::more; // every input byte is taken; the rest of the output needs more input
    }
}

qsizetype Inflater::unread() const
{
    return qsizetype(stream_->z.avail_in);
}

const char* Inflater::errorText() const
{
    return stream_->z.msg;
}

void Inflater::restart()
{
    inflateReset(&stream_->z);
}
