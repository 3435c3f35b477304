/*
 * Holds the fixed table of interface languages and maps stored values and system locale names onto
 * its codes. Every lookup goes through one exact, case-sensitive comparison with the codes.
 * Lookups that accept outside input either return none or fall back to English, the table's first
 * entry.
 */
#include "text/languages.h"

#include <QJsonValue>
#include <QLocale>
#include <QVariant>

#include <array>

namespace {
const std::array<LanguageInfo, 9>& languages()
{
    // Built once, on first use. The order here is the picker order, and languageInfo relies on
    // English being first.
    static const std::array<LanguageInfo, 9> all{{
        {QStringLiteral("en"), QStringLiteral("English"), false},
        {QStringLiteral("ar"), QStringLiteral("العربية"), true},
        {QStringLiteral("de"), QStringLiteral("Deutsch"), false},
        {QStringLiteral("fr"), QStringLiteral("Français"), false},
        {QStringLiteral("es"), QStringLiteral("Español"), false},
        {QStringLiteral("it"), QStringLiteral("Italiano"), false},
        {QStringLiteral("pt"), QStringLiteral("Português"), false},
        {QStringLiteral("ru"), QStringLiteral("Русский"), false},
        {QStringLiteral("el"), QStringLiteral("Ελληνικά"), false},
    }};
    return all;
}

const LanguageInfo* findLanguage(QStringView code)
{
    for (const LanguageInfo& info : languages()) {
        if (info.code == code)
            return &info;
    }
    return nullptr;
}

// The language subtag of a locale name in its current ISO 639 form ("iw" reads as "he"), lower-cased.
QString languageSubtag(const QString& localeName)
{
    const QLocale locale(localeName);
    // QLocale reports C for names it cannot parse, so the raw prefix is taken instead: "xx_YY-z"
    // gives "xx".
    if (locale.language() == QLocale::C) {
        // Not a locale Qt knows: take the text before the first separator as it stands.
        return localeName.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    }
    // languageToCode returns the current ISO 639 code for a known language, so a legacy name maps
    // to its modern code.
    return QLocale::languageToCode(locale.language()).toLower();
}
}

std::span<const LanguageInfo> supportedLanguages()
{
    return languages();
}

bool isSupportedLanguage(QStringView code)
{
    return findLanguage(code) != nullptr;
}

const LanguageInfo& languageInfo(QStringView code)
{
    const LanguageInfo* info = findLanguage(code);
    // An unknown code gets English's record rather than a null reference.
    return info ? *info : languages().front();
}

std::optional<QString> parseLanguage(const QString& value)
{
    if (!isSupportedLanguage(value))
        return std::nullopt;
    return value;
}

std::optional<QString> parseLanguage(const QVariant& value)
{
    // Only a value that really holds a string is accepted; numbers and other types are rejected,
    // not converted.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return parseLanguage(value.toString());
}

std::optional<QString> parseLanguage(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return parseLanguage(value.toString());
}

QString deviceLanguageFrom(const QStringList& preferredLocales)
{
    // Takes the first supported entry in preference order. For ["nl_NL", "pt-BR"], "nl" is skipped
    // and "pt" is returned.
    for (const QString& name : preferredLocales) {
        const QString language = languageSubtag(name);
        if (isSupportedLanguage(language))
            return language;
    }
    return QStringLiteral("en");
}

QString deviceLanguage()
{
    return deviceLanguageFrom(QLocale::system().uiLanguages());
}
