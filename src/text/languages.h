#pragma once

// The interface languages: their codes, own names and direction, and how a stored or system
// preference becomes one of them.

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class QVariant;
class QJsonValue;

struct LanguageInfo {
    QString code;
    QString ownName;
    bool rightToLeft;
};

// The nine languages in the order of the language picker, English first.
std::span<const LanguageInfo> supportedLanguages();
bool isSupportedLanguage(QStringView code);
// That language's record; an unsupported code gives English's.
const LanguageInfo& languageInfo(QStringView code);
// The value when it is a text equal to a supported code (exactly, case included), else none.
std::optional<QString> parseLanguage(const QVariant& value);
std::optional<QString> parseLanguage(const QJsonValue& value);
std::optional<QString> parseLanguage(const QString& value);
// The first of the system's preferred languages that is supported, else "en".
QString deviceLanguage();
// The same walk over a given list of preferred locale names ("pt-BR", "nl_NL", "iw").
QString deviceLanguageFrom(const QStringList& preferredLocales);
