/*
 * Works on UTF-8 bytes directly, so guide text need not be decoded to UTF-16 on its way to
 * storage. validate checks a piece while counting its UTF-16 units, with an SSE2 fast path over
 * ASCII; utf16Length and prefixBytes count and cut text already known to be valid, and trimmed
 * strips white space at both ends. PieceReader joins the byte stream into whole characters,
 * passing valid pieces on as they are and repairing others through QString.
 */
#include "data/guide/xmltv_utf8.h"

#include <QString>
#include <emmintrin.h>

namespace {
// Length of the sequence a lead byte starts, or 0 when the byte cannot start one.
int sequenceLength(unsigned char lead)
{
    // C0 and C1 could only begin overlong forms, and F5 to FF code points above U+10FFFF, so they
    // start nothing.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Whether the sequence at `p` (of the given length, all bytes present) is well formed.
bool wellFormed(const unsigned char* p, int length)
{
    for (int i = 1; i < length; ++i)
        if (!isContinuation(p[i]))
            return false;
    if (length == 3) {
        if (p[0] == 0xE0 && p[1] < 0xA0)
            return false; // overlong
        if (p[0] == 0xED && p[1] >= 0xA0)
            return false; // surrogate
    } else if (length == 4) {
        if (p[0] == 0xF0 && p[1] < 0x90)
            return false; // overlong
        if (p[0] == 0xF4 && p[1] >= 0x90)
            return false; // above U+10FFFF
    }
    return true;
}

// How many of the 16 bytes at p are ASCII before the first byte that is not.
int asciiRun(const unsigned char* p)
{
    // Each byte with its top bit set sets one mask bit; for example, "abc" followed by 0xC3 first
    // sets bit 3, so the run is 3.
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    return high == 0 ? 16 : __builtin_ctz(unsigned(high));
}

// Counts UTF-16 units of [begin, end) while checking it; false at the first malformed sequence.
bool validate(const unsigned char* p, const unsigned char* end, qsizetype& units)
{
    units = 0;
    while (p < end) {
        // The 16-byte load is made only while 16 bytes remain, so it never reads past end; a
        // shorter tail goes byte by byte.
        if (end - p >= 16) {
            const int run = asciiRun(p);
            p += run;
            units += run;
            if (run == 16)
                continue;
        }
        const int length = sequenceLength(*p);
        if (length == 0 || end - p < length || !wellFormed(p, length))
            return false;
        units += length == 4 ? 2 : 1;
        p += length;
    }
    return true;
}

char32_t decodeAt(const unsigned char* p, int length)
{
    switch (length) {
    case 1:
        return p[0];
    case 2:
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    case 3:
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    default:
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
               (p[3] & 0x3F);
    }
}

bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

const unsigned char* bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}
}

qsizetype Utf8::utf16Length(std::string_view text)
{
    qsizetype units = 0;
    for (const unsigned char c : text)
        units += int(!isContinuation(c)) + int(c >= 0xF0);
    return units;
}

qsizetype Utf8::prefixBytes(std::string_view text, qsizetype units)
{
    const auto* p = bytes(text);
    qsizetype at = 0;
    const auto size = qsizetype(text.size());
    while (at < size) {
        // A byte that cannot lead counts as one byte of one unit. Example: "a" then a four-byte
        // character with units 2 keeps 1 byte, since the character costs 2 and only 1 is left.
        const int length = std::max(sequenceLength(p[at]), 1);
        const int cost = length == 4 ? 2 : 1;
        if (units < cost || at + length > size)
            break;
        units -= cost;
        at += length;
    }
    return at;
}

std::string_view Utf8::trimmed(std::string_view text)
{
    const auto plain = [](char c) { return c > 0x20 && c < 0x7F; };
    if (text.empty() || (plain(text.front()) && plain(text.back())))
        return text;
    const auto* p = bytes(text);
    qsizetype begin = 0;
    auto end = qsizetype(text.size());
    while (begin < end) {
        const int length = std::max(sequenceLength(p[begin]), 1);
        if (begin + length > end || !isWhiteSpace(decodeAt(p + begin, length)))
            break;
        begin += length;
    }
    while (end > begin) {
        // Walks back over continuation bytes to the lead of the last character, which is accepted
        // only when its sequence ends exactly at end.
        qsizetype start = end - 1;
        while (start > begin && isContinuation(p[start]))
            --start;
        const int length = std::max(sequenceLength(p[start]), 1);
        if (start + length != end || !isWhiteSpace(decodeAt(p + start, length)))
            break;
        end = start;
    }
    return text.substr(size_t(begin), size_t(end - begin));
}

void Utf8::PieceReader::write(QByteArrayView input, const Sink& sink)
{
    if (input.isEmpty())
        return;
    std::string_view text(input.data(), size_t(input.size()));
    // Bytes held from the previous write are joined in front of the new input, and the swap reuses
    // both strings' buffers.
    if (!held_.empty()) {
        held_.append(text);
        scratch_.swap(held_);
        held_.clear();
        text = scratch_;
    }
    // hold back a trailing character that is not complete yet
    const auto* p = bytes(text);
    const auto size = qsizetype(text.size());
    qsizetype lead = size - 1;
    // Looks at most three bytes back for the last lead. Example: input ending in E2 82 finds a
    // lead two bytes from the end that needs 3 bytes, so those 2 are held back; a byte that cannot
    // lead is never held.
    while (lead > 0 && lead > size - 4 && isContinuation(p[lead]))
        --lead;
    qsizetype complete = size;
    if (lead >= 0 && sequenceLength(p[lead]) > size - lead)
        complete = lead;
    held_.assign(text.substr(size_t(complete)));
    pass(text.substr(0, size_t(complete)), sink);
}

void Utf8::PieceReader::finish(const Sink& sink)
{
    if (held_.empty())
        return;
    const std::string rest = std::move(held_);
    held_.clear();
    pass(rest, sink);
}

void Utf8::PieceReader::pass(std::string_view text, const Sink& sink)
{
    if (text.empty())
        return;
    qsizetype units = 0;
    if (validate(bytes(text), bytes(text) + text.size(), units)) {
        sink(text, units);
        return;
    }
    // For a piece with malformed bytes, QString::fromUtf8 puts U+FFFD in their place, and the
    // re-encoded text goes on with the decoded length.
    const QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QByteArray repaired = decoded.toUtf8();
    sink(std::string_view(repaired.constData(), size_t(repaired.size())), decoded.size());
}
