#pragma once

// Loosely typed provider JSON, read with simdjson: catalog lists run to tens of megabytes. Only the
// Xtream mapping includes this header.

#include <QByteArray>
#include <QString>
#include <optional>
#include <simdjson.h>
#include <string_view>
#include <unordered_map>

namespace XtreamJson {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// A value as provider text: numbers in their integer form where integral, booleans as words;
// none for null, objects, arrays and blank strings. Non-blank strings keep their white space.
std::optional<QString> textOf(element value);
std::optional<QString> textOf(object source, std::string_view key);
// Whether textOf(value) gives a text, without converting it.
bool hasText(element value);
// A member that is present and not null.
std::optional<element> member(object source, std::string_view key);
// XtreamFormatError unless the value has this shape.
object asObject(element value);
simdjson::dom::array asArray(element value);
// Sizes the parser for a body of tens of megabytes at once, on large pages where granted; smaller
// bodies leave it as it is.
void prepareForLargeBody(simdjson::dom::parser& parser, std::size_t bytes);
// Parses a body, reading malformed UTF-8 as U+FFFD the way the body text would read; `repaired`
// holds the repaired copy while the document is in use.
element parse(simdjson::dom::parser& parser, const QByteArray& body, QByteArray& repaired);

// textOf(value), empty for none, held without a heap copy when it is short ASCII or an integer: the
// sortable fields of every title (dates, years, ratings, ids) are read through it.
class ShortText {
public:
    enum Doubles { exactText, sameNumber };

    explicit ShortText(std::optional<element> given, Doubles doubles = exactText);
    ShortText(const ShortText&) = delete;
    ShortText& operator=(const ShortText&) = delete;

    QStringView view() const { return view_; }

private:
    bool widen(std::string_view text);
    template <class Number>
    bool format(Number number);

    char16_t chars_[40];
    QStringView view_;
    QString heap_;
};

// Values that repeat across a list (category ids, container extensions, genres), converted once each
// and then shared. Strings are looked up by their bytes, which live as long as the parser.
template <class Value>
class Repeated {
public:
    template <class Make>
    Value of(element value, Make make)
    {
        switch (value.type()) {
        case element_type::STRING: {
            const std::string_view key = value.get_string().value_unsafe();
            auto found = strings_.find(key);
            if (found == strings_.end())
                found = strings_.emplace(key, make(value)).first;
            return found->second;
        }
        case element_type::INT64: {
            const qint64 key = value.get_int64().value_unsafe();
            auto found = numbers_.find(key);
            if (found == numbers_.end())
                found = numbers_.emplace(key, make(value)).first;
            return found->second;
        }
        default: return make(value);
        }
    }

private:
    std::unordered_map<std::string_view, Value> strings_;
    std::unordered_map<qint64, Value> numbers_;
};

} // namespace XtreamJson
