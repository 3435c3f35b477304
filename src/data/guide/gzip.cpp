/*
 * Looks at the first two bytes of a stream, then either forwards every later piece to the sink
 * unchanged or feeds it to an Inflater set up with a 256 KiB output buffer. write accepts pieces
 * of any size. finish must follow the last piece, both to pass on a lone buffered byte and to
 * reject a compressed stream that stops inside a member.
 */
#include "data/guide/gzip.h"

namespace {
constexpr qsizetype outputBytes = 256 * 1024;
}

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
    // head_ is emptied before the sink or the inflater runs, so the buffered bytes are handed on
    // exactly once.
    const QByteArray head = std::move(head_);
    head_.clear();
    if (quint8(head[0]) == 0x1F && quint8(head[1]) == 0x8B) {
        mode_ = Mode::gzip;
        inflater_ = std::make_unique<Inflater>(Inflater::Framing::gzip, outputBytes);
        if (!inflater_->started())
            throw GzipError("Could not start gzip decompression");
        inflate(head);
    } else {
        mode_ = Mode::plain;
        sink_(head);
    }
}

void GunzipIfNeeded::inflate(QByteArrayView bytes)
{
    // The callback always answers true, so the inflater is never asked to stop by the consumer.
    const Inflater::Sink pass = [this](QByteArrayView piece) {
        sink_(piece);
        return true;
    };
    for (;;) {
        if (ended_) {
            if (bytes.isEmpty())
                return;
            // another gzip member follows (files joined with cat)
            inflater_->restart();
            ended_ = false;
        }
        const Inflater::Result result = inflater_->feed(bytes, pass);
        if (result == Inflater::Result::corrupt)
            throw GzipError(inflater_->errorText() ? inflater_->errorText() : "Invalid gzip data");
        if (result != Inflater::Result::ended)
            return;
        ended_ = true;
        // The bytes the finished member left unread start the next one. If 10 bytes were fed and 3
        // remain unread, the loop restarts the inflater on those last 3.
        bytes = bytes.last(inflater_->unread());
    }
}

void GunzipIfNeeded::finish()
{
    // A stream of only one byte never reached the two-byte test; it cannot carry the gzip magic,
    // so it goes out as plain.
    if (mode_ == Mode::sniffing && !head_.isEmpty()) {
        mode_ = Mode::plain;
        sink_(head_);
        head_.clear();
    }
    if (mode_ == Mode::gzip && !ended_)
        throw GzipError("The gzip data is incomplete");
}
