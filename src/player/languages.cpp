/*
 * Turns track language tags into comparable codes and display names. Both public functions treat
 * none, "" and "und" as unknown. Both pass the first part of the tag through `primaryCode`, which
 * lowercases it and maps known ISO 639-2 three-letter codes to two letters through a fixed table.
 * `normalizeLanguage` rejoins every part with "-", while `languageName` looks the mapped code up
 * in the current message table and falls back to the tag as given.
 */
#include "player/languages.h"

#include "text/message_table.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// ISO 639-2 bibliographic and terminology codes of the languages we name, to their two-letter codes.
const QHash<QString, QString>& twoLetterCodes()
{
    // Built once on first use. Bibliographic and terminology forms map to the same code, so "ger"
    // and "deu" both give "de".
    static const QHash<QString, QString> codes{
        {"ara", "ar"}, {"bul", "bg"}, {"ben", "bn"}, {"bos", "bs"}, {"cat", "ca"}, {"ces", "cs"}, {"cze", "cs"},
        {"dan", "da"}, {"deu", "de"}, {"ger", "de"}, {"ell", "el"}, {"gre", "el"}, {"eng", "en"}, {"spa", "es"},
        {"est", "et"}, {"fas", "fa"}, {"per", "fa"}, {"fin", "fi"}, {"fra", "fr"}, {"fre", "fr"}, {"heb", "he"},
        {"hin", "hi"}, {"hrv", "hr"}, {"hun", "hu"}, {"ind", "id"}, {"ita", "it"}, {"jpn", "ja"}, {"kor", "ko"},
        {"kur", "ku"}, {"lit", "lt"}, {"lav", "lv"}, {"mkd", "mk"}, {"mac", "mk"}, {"msa", "ms"}, {"may", "ms"},
        {"nld", "nl"}, {"dut", "nl"}, {"nor", "no"}, {"nob", "nb"}, {"pan", "pa"}, {"pol", "pl"}, {"por", "pt"},
        {"ron", "ro"}, {"rum", "ro"}, {"rus", "ru"}, {"slk", "sk"}, {"slo", "sk"}, {"slv", "sl"}, {"sqi", "sq"},
        {"alb", "sq"}, {"srp", "sr"}, {"swe", "sv"}, {"tam", "ta"}, {"tel", "te"}, {"tha", "th"}, {"tur", "tr"},
        {"ukr", "uk"}, {"urd", "ur"}, {"vie", "vi"}, {"zho", "zh"}, {"chi", "zh"},
    };
    return codes;
}

// The primary language part lowercased, mapped to two letters where the table knows it.
QString primaryCode(const QString& part)
{
    const QString lower = part.toLower();
    // Codes the table does not know pass through lowercased, so "XYZ" gives "xyz".
    return twoLetterCodes().value(lower, lower);
}

bool unknown(const std::optional<QString>& tag)
{
    // The check is case-sensitive: "UND" is not treated as unknown and normalizes to "und".
    return !tag || tag->isEmpty() || *tag == QLatin1String("und");
}

} // namespace

std::optional<QString> normalizeLanguage(const std::optional<QString>& tag)
{
    if (unknown(tag))
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    // Both "-" and "_" split the tag, so "GER_at" becomes "de-at", with the later parts keeping
    // their case.
    QStringList parts = tag->split(separators);
    parts.first() = primaryCode(parts.first());
    return parts.join(QLatin1Char('-'));
}

std::optional<QString> languageName(const std::optional<QString>& tag)
{
    if (unknown(tag))
        return std::nullopt;
    // Only "-" separates here: "pt_BR" is shown as given.
    const QString code = primaryCode(tag->section(QLatin1Char('-'), 0, 0));
    // The lookup uses the mapped code, so "fre-CA" and "fr" find the same name.
    if (const Text* name = S().trackLanguageNames.find(code))
        return name->str();
    return tag;
}
