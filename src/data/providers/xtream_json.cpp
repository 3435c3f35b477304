#include "data/providers/xtream_json.h"

#include "data/providers/xtream_mapping.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace XtreamJson {

namespace {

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

element parse(simdjson::dom::parser& parser, const QByteArray& body, QByteArray& repaired)
{
    element root;
    const bool padded = body.capacity() - body.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    auto error = parser.parse(body.constData(), size_t(body.size()), !padded).get(root);
    if (error == simdjson::UTF8_ERROR) {
        repaired = QString::fromUtf8(body).toUtf8();
        error = parser.parse(repaired.constData(), size_t(repaired.size()), true).get(root);
    }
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
