#include "data/providers/xtream_json.h"

#include "core/huge_pages.h"
#include "data/providers/xtream_mapping.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <new>

namespace XtreamJson {

namespace {

// Below this the parser sizes itself as it goes.
constexpr std::size_t largeBodyBytes = std::size_t(8) << 20;

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9.0e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool blank(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The code unit of a \uXXXX escape starting at `at`, or -1.
int escapedUnit(std::string_view text, std::size_t at)
{
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!isHex(text[i]))
            return -1;
        unit = unit * 16 + (text[i] <= '9' ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10);
    }
    return unit;
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether the strict reader can hold this number: 64-bit integers, and decimals that do not
// overflow a double (too small ones read as zero).
bool representable(std::string_view number)
{
    const char* first = number.data();
    const char* last = first + number.size();
    if (number.find_first_of(".eE") == std::string_view::npos) {
        qint64 signedValue = 0;
        quint64 unsignedValue = 0;
        return std::from_chars(first, last, signedValue).ec == std::errc() ||
               std::from_chars(first, last, unsignedValue).ec == std::errc();
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc::result_out_of_range)
        return true; // a malformed number stays as sent and fails the reading
    // Out of range: overflow when the first significant digit sits at or above the units.
    const std::size_t mantissaEnd = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, mantissaEnd);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t significant = mantissa.find_first_of("123456789");
    if (significant == std::string_view::npos)
        return true;
    long long magnitude = significant < point ? qint64(point - significant) : -qint64(significant - point) + 1;
    if (mantissaEnd != std::string_view::npos) {
        long long exponent = 0;
        std::string_view digits = number.substr(mantissaEnd + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        for (const char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude <= 0;
}

// The body as a script's JSON reader takes it: no byte order mark, malformed UTF-8 and lone
// surrogate escapes as U+FFFD, and numbers too large to hold kept as their text.
QByteArray lenientJson(const QByteArray& body)
{
    QByteArray utf8;
    if (!simdjson::validate_utf8(body.constData(), std::size_t(body.size())))
        utf8 = QString::fromUtf8(body).toUtf8();
    std::string_view text = utf8.isNull() ? std::string_view(body.constData(), std::size_t(body.size()))
                                          : std::string_view(utf8.constData(), std::size_t(utf8.size()));
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    QByteArray out;
    out.reserve(qsizetype(text.size() + text.size() / 16 + simdjson::SIMDJSON_PADDING));
    bool inString = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (inString) {
            if (c == '"') {
                inString = false;
            } else if (c == '\\') {
                const int unit = escapedUnit(text, at);
                if (unit >= 0xD800 && unit <= 0xDFFF) {
                    const int next = escapedUnit(text, at + 6);
                    if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                        out.append(text.data() + at, 12);
                        at += 12;
                    } else {
                        out.append("\\uFFFD");
                        at += 6;
                    }
                    continue;
                }
                if (at + 1 < text.size()) {
                    out.append(text.data() + at, 2);
                    at += 2;
                    continue;
                }
            }
            out.append(c);
            ++at;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = at + 1;
            while (end < text.size() && isNumberChar(text[end]))
                ++end;
            const std::string_view number = text.substr(at, end - at);
            const bool quoted = !representable(number);
            if (quoted)
                out.append('"');
            out.append(number.data(), qsizetype(number.size()));
            if (quoted)
                out.append('"');
            at = end;
            continue;
        }
        out.append(c);
        ++at;
    }
    return out;
}

} // namespace

std::optional<QString> textOf(element value)
{
    switch (value.type()) {
    case element_type::STRING: {
        const std::string_view view = value.get_string().value_unsafe();
        QString text = QString::fromUtf8(view.data(), qsizetype(view.size()));
        if (blank(text))
            return std::nullopt;
        return text;
    }
    case element_type::INT64: return QString::number(value.get_int64().value_unsafe());
    case element_type::UINT64: return QString::number(value.get_uint64().value_unsafe());
    case element_type::DOUBLE: return numberText(value.get_double().value_unsafe());
    case element_type::BOOL: return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    default: return std::nullopt;
    }
}

std::optional<QString> textOf(object source, std::string_view key)
{
    element value;
    if (source.at_key(key).get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return textOf(value);
}

object asObject(element value)
{
    object result;
    if (value.get_object().get(result) != simdjson::SUCCESS)
        throw XtreamFormatError("Expected object");
    return result;
}

simdjson::dom::array asArray(element value)
{
    simdjson::dom::array result;
    if (value.get_array().get(result) != simdjson::SUCCESS)
        throw XtreamFormatError("Expected array");
    return result;
}

// A list of tens of megabytes: the parser's buffers are sized for it up front, on large pages.
void prepareForLargeBody(simdjson::dom::parser& parser, std::size_t bytes)
{
    if (bytes < largeBodyBytes || parser.capacity() >= bytes)
        return;
    if (parser.doc.allocate(bytes) != simdjson::SUCCESS || parser.allocate(bytes, parser.max_depth()) != simdjson::SUCCESS)
        return; // parse() reports the failure
    // lower bounds of what the parser allocated for each buffer
    preferHugePages(parser.doc.tape.get(), bytes * sizeof(uint64_t));
    preferHugePages(parser.doc.string_buf.get(), bytes / 3 * 5);
    preferHugePages(parser.implementation->structural_indexes.get(), bytes * sizeof(uint32_t));
}

element parse(simdjson::dom::parser& parser, const QByteArray& body, QByteArray& repaired)
{
    prepareForLargeBody(parser, std::size_t(body.size()));
    element root;
    const bool padded = body.capacity() - body.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    const qsizetype start = body.startsWith("\xEF\xBB\xBF") ? 3 : 0; // byte order mark
    auto error = parser.parse(body.constData() + start, size_t(body.size() - start), !padded).get(root);
    if (error != simdjson::SUCCESS && error != simdjson::MEMALLOC && error != simdjson::CAPACITY) {
        // Rare: only bodies that fail the strict reading pay for a second pass.
        repaired = lenientJson(body);
        error = parser.parse(repaired.constData(), size_t(repaired.size()), true).get(root);
    }
    // A body too large to read is a size failure, never a malformed one.
    if (error == simdjson::MEMALLOC || error == simdjson::CAPACITY)
        throw std::bad_alloc();
    if (error != simdjson::SUCCESS)
        throw XtreamFormatError("Not JSON");
    return root;
}

// A string is blank when it has only white space.
bool hasText(element value)
{
    switch (value.type()) {
    case element_type::STRING: {
        const std::string_view text = value.get_string().value_unsafe();
        for (const char c : text) {
            if (uchar(c) >= 0x80)
                return textOf(value).has_value(); // white space beyond ASCII
            if (c != ' ' && (c < '\t' || c > '\r'))
                return true;
        }
        return false;
    }
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
    case element_type::BOOL: return true;
    default: return false;
    }
}

std::optional<element> member(object source, std::string_view key)
{
    element value;
    if (source.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::nullopt;
    return value;
}

template <class Number>
bool ShortText::format(Number number)
{
    char text[sizeof(chars_) / sizeof(char16_t)];
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), number);
    return error == std::errc() && widen(std::string_view(text, std::size_t(end - text)));
}

ShortText::ShortText(std::optional<element> given, Doubles doubles)
{
    if (!given)
        return;
    const element value = *given;
    switch (value.type()) {
    case element_type::STRING: {
        const std::string_view view = value.get_string().value_unsafe();
        if (view.size() <= sizeof(chars_) / sizeof(char16_t) && widen(view))
            return;
        break;
    }
    case element_type::INT64: {
        if (format(value.get_int64().value_unsafe()))
            return;
        break;
    }
    case element_type::DOUBLE:
        // Where only the number is read, the shortest form that reads back as the same double will do.
        if (doubles == sameNumber && format(value.get_double().value_unsafe()))
            return;
        break;
    default: break;
    }
    heap_ = textOf(value).value_or(QString());
    view_ = heap_;
}

// ASCII only; blank text becomes empty, the way textOf gives none for it.
bool ShortText::widen(std::string_view text)
{
    bool blankSoFar = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (uchar(c) >= 0x80)
            return false;
        blankSoFar = blankSoFar && (c == ' ' || (c >= '\t' && c <= '\r'));
        chars_[i] = char16_t(c);
    }
    view_ = blankSoFar ? QStringView() : QStringView(chars_, qsizetype(text.size()));
    return true;
}

} // namespace XtreamJson
