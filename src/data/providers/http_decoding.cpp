#include "data/providers/http_decoding.h"

#include <zlib.h>

namespace {
constexpr int outputPieceBytes = 64 * 1024;
}

struct BodyDecoder::Stream {
    z_stream z{};
    bool ended = false;
};

BodyDecoder::BodyDecoder() : stream_(std::make_unique<Stream>())
{
    // 15 + 32: zlib works out gzip or zlib framing from the header
    inflateInit2(&stream_->z, 15 + 32);
}

BodyDecoder::~BodyDecoder()
{
    inflateEnd(&stream_->z);
}

std::unique_ptr<BodyDecoder> BodyDecoder::forEncoding(const QByteArray& contentEncoding)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
        return std::unique_ptr<BodyDecoder>(new BodyDecoder());
    return nullptr;
}

bool BodyDecoder::decode(QByteArrayView piece, const Sink& sink)
{
    auto& z = stream_->z;
    // bytes after the end of the stream are ignored, as browsers do
    if (stream_->ended)
        return true;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = uInt(piece.size());
    QByteArray out(outputPieceBytes, Qt::Uninitialized);
    while (z.avail_in > 0 || z.avail_out == 0) {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return false;
        const qsizetype produced = out.size() - qsizetype(z.avail_out);
        if (produced > 0 && !sink(out.first(produced)))
            return true;
        if (result == Z_STREAM_END) {
            stream_->ended = true;
            return true;
        }
        if (result == Z_BUF_ERROR || produced == 0)
            break;
    }
    return true;
}
