/*
 * Wraps one Inflater per encoded body: forEncoding reads the Content-Encoding header to decide
 * whether a decoder is needed, and decode feeds each received piece through it, handing output to
 * the caller's sink.
 */
#include "data/providers/http_decoding.h"

namespace {
constexpr int outputPieceBytes = 64 * 1024;
}

BodyDecoder::BodyDecoder() : inflater_(Inflater::Framing::gzipOrZlib, outputPieceBytes) {}

BodyDecoder::~BodyDecoder() = default;

std::unique_ptr<BodyDecoder> BodyDecoder::forEncoding(const QByteArray& contentEncoding)
{
    // Trimming and lowercasing first means a header such as " GZIP " still gets a decoder.
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
        return std::unique_ptr<BodyDecoder>(new BodyDecoder());
    return nullptr;
}

bool BodyDecoder::decode(QByteArrayView piece, const Sink& sink)
{
    // bytes after the end of the stream are ignored, as browsers do
    if (ended_)
        return true;
    const Inflater::Sink pass = [&sink](QByteArrayView decoded) { return sink(decoded.toByteArray()); };
    const Inflater::Result result = inflater_.feed(piece, pass);
    // Once the stream has ended, later calls return true without feeding the inflater.
    ended_ = result == Inflater::Result::ended;
    return result != Inflater::Result::corrupt;
}
