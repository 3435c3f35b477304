/*
 * Reads typed values out of metadata JSON, returning none instead of coercing a value of the wrong
 * type, and checks image URLs against one fixed host and path shape.
 */
#include "data/metadata/metadata_json.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

namespace metadata_json {

std::optional<qint64> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Beyond 2^53 a double no longer holds every integer exactly, so larger values read as none,
    // as do fractions, NaN and infinities; 3.0 gives 3, 3.5 gives none.
    constexpr double limit = 9007199254740992.0;
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > limit)
        return std::nullopt;
    return qint64(number);
}

std::optional<double> number(const QJsonValue& value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> text(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QStringList texts(const QJsonValue& value)
{
    QStringList out;
    for (const auto& element : value.toArray()) {
        if (element.isString())
            out.append(element.toString());
    }
    return out;
}

bool isAcceptedImage(const QString& url)
{
    // Anchored at both ends, so a trailing newline or a query string fails the match.
    static const QRegularExpression image(QStringLiteral(R"(^https://image\.tmdb\.org/t/p/\w+/[\w.-]+\z)"));
    return image.match(url).hasMatch();
}

std::optional<QString> acceptedImage(const QJsonValue& value)
{
    if (!value.isString() || !isAcceptedImage(value.toString()))
        return std::nullopt;
    return value.toString();
}

} // namespace metadata_json
