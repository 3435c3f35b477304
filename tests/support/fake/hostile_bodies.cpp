/*
 * Builds hostile replies for transport tests. `gzipOfZeros` streams zeros through zlib one
 * megabyte at a time so the input never has to exist in memory; `gzipBomb` labels that stream as
 * gzip; `endlessBody` repeats a block far beyond any test's patience.
 */
#include "support/fake/hostile_bodies.h"

#include <zlib.h>

QByteArray gzipOfZeros(qint64 inflatedBytes)
{
    z_stream stream{};
    // 15 + 16: a gzip header and trailer around the deflate stream
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // A single megabyte of zeros is reused as the input of every pass.
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 left = inflatedBytes;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 take = std::min<qint64>(left, zeros.size());
        left -= take;
        // Z_FINISH goes only with the last chunk; an input of 0 bytes still makes one pass and
        // produces a valid empty gzip stream.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = uInt(take);
        // Drains the output until zlib leaves part of the 64 KiB buffer unused, which means this
        // chunk's output has all been collected.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

ServerReply gzipBomb(qint64 inflatedBytes)
{
    auto reply = ServerReply::json(gzipOfZeros(inflatedBytes));
    reply.header("Content-Encoding", "gzip");
    return reply;
}

// The 64 KiB block repeated 2^34 times is 2^50 bytes in total.
ServerReply endlessBody(QByteArray contentType)
{
    auto reply = ServerReply::text(QByteArray(1 << 16, 'x'), std::move(contentType));
    reply.repeat = qint64(1) << 34;
    return reply;
}
