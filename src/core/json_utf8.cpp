#include "core/json_utf8.h"

#include <QChar>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

char* writeUnicodeEscape(char* cursor, char16_t unit)
{
    *cursor++ = '\\';
    *cursor++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *cursor++ = hexDigits[(unit >> shift) & 0xf];
    return cursor;
}

#if defined(__SSE2__)
// Texts are mostly printable ASCII: eight units at a time are checked and narrowed together. Writes
// eight bytes at `cursor` and answers how many of them, from the first, are the units as they are.
int copyPlainAscii(const char16_t* source, char* cursor)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    // below 0x20 wraps round to the top: what remains over 0x5f is outside 0x20..0x7f
    const __m128i over = _mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(0x20)), _mm_set1_epi16(0x5f));
    const __m128i printable = _mm_cmpeq_epi16(over, _mm_setzero_si128());
    const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                         _mm_cmpeq_epi16(units, _mm_set1_epi16('\\')));
    const unsigned plain = unsigned(_mm_movemask_epi8(printable)) & ~unsigned(_mm_movemask_epi8(escaped)) & 0xffffu;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cursor), _mm_packus_epi16(units, units));
    if (plain == 0xffffu)
        return 8;
    return __builtin_ctz(~plain) / 2;
}
#endif

// The short escape of a byte below 0x20, or 0 when it has none.
char shortEscape(unsigned char c)
{
    switch (c) {
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
    }
}

} // namespace

// Appends `text` as a JSON string. Escapes as QJsonDocument does: the short forms, \u00XX for other
// control characters, and \uXXXX for a lone surrogate, which has no UTF-8 form.
void appendJsonUtf8(QByteArray& out, QStringView text)
{
    // Written in blocks into uninitialised room: one unit never takes more than 6 bytes.
    constexpr qsizetype block = 1 << 14;
    out.append('"');
    const char16_t* source = text.utf16();
    const char16_t* const end = source + text.size();
    while (source < end) {
        const char16_t* const blockEnd = source + std::min<qsizetype>(end - source, block);
        const qsizetype used = out.size();
        out.resize(used + (blockEnd - source) * 6);
        char* const start = out.data() + used;
        char* cursor = start;
        while (source < blockEnd) {
#if defined(__SSE2__)
            if (blockEnd - source >= 8) {
                const int plain = copyPlainAscii(source, cursor);
                source += plain;
                cursor += plain;
                if (plain == 8)
                    continue;
            }
#endif
            const char16_t c = *source++;
            if (c < 0x80) {
                if (c >= 0x20 && c != u'"' && c != u'\\') {
                    *cursor++ = char(c);
                    continue;
                }
                *cursor++ = '\\';
                switch (c) {
                case u'"': *cursor++ = '"'; break;
                case u'\\': *cursor++ = '\\'; break;
                case u'\b': *cursor++ = 'b'; break;
                case u'\f': *cursor++ = 'f'; break;
                case u'\n': *cursor++ = 'n'; break;
                case u'\r': *cursor++ = 'r'; break;
                case u'\t': *cursor++ = 't'; break;
                default:
                    cursor = writeUnicodeEscape(cursor - 1, c);
                }
            } else if (c < 0x800) {
                *cursor++ = char(0xc0 | (c >> 6));
                *cursor++ = char(0x80 | (c & 0x3f));
            } else if (!QChar::isSurrogate(c)) {
                *cursor++ = char(0xe0 | (c >> 12));
                *cursor++ = char(0x80 | ((c >> 6) & 0x3f));
                *cursor++ = char(0x80 | (c & 0x3f));
            } else if (QChar::isHighSurrogate(c) && source < end && QChar::isLowSurrogate(*source)) {
                const char32_t point = QChar::surrogateToUcs4(c, *source++);
                *cursor++ = char(0xf0 | (point >> 18));
                *cursor++ = char(0x80 | ((point >> 12) & 0x3f));
                *cursor++ = char(0x80 | ((point >> 6) & 0x3f));
                *cursor++ = char(0x80 | (point & 0x3f));
            } else {
                cursor = writeUnicodeEscape(cursor, c);
            }
        }
        out.resize(used + (cursor - start));
    }
    out.append('"');
}

void appendJsonEscapedUtf8(QByteArray& out, QByteArrayView utf8)
{
    out.append('"');
    const char* source = utf8.data();
    const char* const end = source + utf8.size();
    while (source < end) {
        // Runs that need no escape are copied whole.
        const char* run = source;
        while (run < end && static_cast<unsigned char>(*run) >= 0x20 && *run != '"' && *run != '\\')
            ++run;
        out.append(source, run - source);
        if (run == end)
            break;
        const auto c = static_cast<unsigned char>(*run);
        char escape[6] = {'\\'};
        if (c == '"' || c == '\\') {
            escape[1] = char(c);
            out.append(escape, 2);
        } else if (const char code = shortEscape(c)) {
            escape[1] = code;
            out.append(escape, 2);
        } else {
            out.append(escape, writeUnicodeEscape(escape, c) - escape);
        }
        source = run + 1;
    }
    out.append('"');
}
