#pragma once

// Strict readers of JSON values from the metadata service: a value of the wrong type reads as absent.

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace metadata_json {

// An integral number (no fraction, within ±2^53).
std::optional<qint64> integer(const QJsonValue& value);
std::optional<double> number(const QJsonValue& value);
std::optional<QString> text(const QJsonValue& value);
// The string elements of a list, in order; none of them when the value is no list.
QStringList texts(const QJsonValue& value);
// Exactly an image URL of the TMDB image host of the accepted shape.
bool isAcceptedImage(const QString& url);
std::optional<QString> acceptedImage(const QJsonValue& value);

} // namespace metadata_json

// A malformed or unexpected answer of the metadata service: a fixed technical text.
class MetadataFormatError : public std::runtime_error {
public:
    explicit MetadataFormatError(const char* message) : std::runtime_error(message) {}
};
