#include "data/guide/gzip.h"

#include <zlib.h>
#include <vector>

namespace {
constexpr size_t outputBytes = 256 * 1024;
constexpr int gzipWindowBits = 15 + 16;
}

struct GunzipIfNeeded::Inflater {
    Inflater() : output(outputBytes)
    {
        if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
            throw GzipError("Could not start gzip decompression");
    }
    ~Inflater() { inflateEnd(&stream); }

    z_stream stream{};
    std::vector<unsigned char> output;
    bool ended = false; // the last member was complete
};

GunzipIfNeeded::GunzipIfNeeded(Sink sink) : sink_(std::move(sink)) {}

GunzipIfNeeded::~GunzipIfNeeded() = default;

void GunzipIfNeeded::write(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (mode_ == Mode::plain) {
        sink_(bytes);
        return;
    }
    if (mode_ == Mode::gzip) {
        inflate(bytes);
        return;
    }
    // the decision needs two bytes, even when the first piece brings only one
    head_.append(bytes.data(), bytes.size());
    if (head_.size() < 2)
        return;
    const QByteArray head = std::move(head_);
    head_.clear();
    if (quint8(head[0]) == 0x1F && quint8(head[1]) == 0x8B) {
        mode_ = Mode::gzip;
        inflater_ = std::make_unique<Inflater>();
        inflate(head);
    } else {
        mode_ = Mode::plain;
        sink_(head);
    }
}

void GunzipIfNeeded::inflate(QByteArrayView bytes)
{
    z_stream& z = inflater_->stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    for (;;) {
        if (inflater_->ended) {
            if (z.avail_in == 0)
                return;
            // another gzip member follows (files joined with cat)
            inflateReset(&z);
            inflater_->ended = false;
        }
        z.next_out = inflater_->output.data();
        z.avail_out = uInt(inflater_->output.size());
        const int result = ::inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw GzipError(z.msg ? z.msg : "Invalid gzip data");
        const size_t produced = inflater_->output.size() - z.avail_out;
        if (produced > 0)
            sink_(QByteArrayView(reinterpret_cast<const char*>(inflater_->output.data()), qsizetype(produced)));
        if (result == Z_STREAM_END)
            inflater_->ended = true;
        else if (z.avail_out > 0)
            return; // every input byte is taken; the rest of the output needs more input
    }
}

void GunzipIfNeeded::finish()
{
    if (mode_ == Mode::sniffing && !head_.isEmpty()) {
        mode_ = Mode::plain;
        sink_(head_);
        head_.clear();
    }
    if (mode_ == Mode::gzip && !inflater_->ended)
        throw GzipError("The gzip data is incomplete");
}
