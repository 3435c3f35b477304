/*
 * Feeds bytes through GunzipIfNeeded in pieces and checks that plain input passes through
 * unchanged, while gzip input comes out decompressed however it is split, including large and
 * concatenated members. Damaged gzip must raise GzipError. throughSniffer is the shared driver: it
 * writes the slices between ascending cut positions, calls finish, and returns everything the
 * callback received.
 */
#include "data/guide/gzip.h"
#include "guide_documents.h"
#include "support/fake/http_server.h"

#include <gtest/gtest.h>

namespace {
// Runs the bytes through the sniffer in pieces cut at the given positions.
QByteArray throughSniffer(const QByteArray& bytes, std::initializer_list<qsizetype> cuts = {})
{
    QByteArray out;
    GunzipIfNeeded sniffer([&](QByteArrayView piece) { out.append(piece.data(), piece.size()); });
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        sniffer.write(QByteArrayView(bytes).sliced(from, cut - from));
        from = cut;
    }
    sniffer.write(QByteArrayView(bytes).sliced(from));
    sniffer.finish();
    return out;
}

const QByteArray plainGuide = tvDocument(programmeAt("ch", guideNow, guideNow + hourMs, "Show")).toUtf8();

TEST(GunzipIfNeeded, PassesOtherBytesUntouched)
{
    // Besides a real guide, these are short inputs that begin like a gzip signature, hold its two
    // bytes reversed, or are empty; none may be treated as gzip.
    const QByteArray cases[] = {
        plainGuide,
        QByteArray("\x1F"),
        QByteArray("\x1F<tv/>"),
        QByteArray("\x8B\x1F"),
        QByteArray(),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(throughSniffer(bytes), bytes);
        if (bytes.size() > 1) {
            // Cutting after the first byte makes the sniffer decide across two writes.
            EXPECT_EQ(throughSniffer(bytes, {1}), bytes);
        }
    }
}

TEST(GunzipIfNeeded, DecompressesGzipCutAtEveryPosition)
{
    const QByteArray packed = gzipBytes(plainGuide);
    // at runs to packed.size() inclusive, so the first or last write may be empty.
    for (qsizetype at = 0; at <= packed.size(); ++at) {
        SCOPED_TRACE(at);
        ASSERT_EQ(throughSniffer(packed, {at}), plainGuide);
    }
}

TEST(GunzipIfNeeded, DecompressesLargeAndJoinedMembers)
{
    QByteArray large;
    for (int i = 0; large.size() < 3'000'000; ++i)
        large += "<programme n=\"" + QByteArray::number(i) + "\"/>\n";
    EXPECT_EQ(throughSniffer(gzipBytes(large)), large);
    // Two gzip members back to back must decode to their joined text.
    EXPECT_EQ(throughSniffer(gzipBytes("first ") + gzipBytes("second")), "first second");
}

TEST(GunzipIfNeeded, RefusesBrokenGzip)
{
    const QByteArray packed = gzipBytes(plainGuide);
    QByteArray corrupt = packed;
    // Flipping two bytes inside the stream must be detected rather than yield altered text.
    corrupt[12] = char(corrupt[12] ^ 0x55);
    corrupt[13] = char(corrupt[13] ^ 0x55);
    const QByteArray cases[] = {packed.left(packed.size() / 2), packed.left(packed.size() - 1), corrupt,
                                packed + "trailing text"};
    for (const QByteArray& bytes : cases) {
        EXPECT_THROW(throughSniffer(bytes), GzipError);
    }
}
}
