/*
 * Keeps one process-wide message table and language code, which start as English. applyLanguage
 * falls back to English for any code without a table. deviceLanguage picks the first system UI
 * language that has a table.
 */
#include "ui/message_table.h"

#include <QLocale>

namespace {
struct Current {
    const Strings* table = &stringsEn;
    QString code = QStringLiteral("en");
};
Current& current()
{
    // Function-local static, so the state exists on first use whatever the static initialization
    // order is.
    static Current state;
    return state;
}

const Strings* tableFor(const QString& code)
{
    // Only "en" maps to a table here, so every other code gets nullptr and the English fallback.
    if (code == u"en")
        return &stringsEn;
    return nullptr;
}
}

const Strings& S()
{
    return *current().table;
}

const QString& currentLanguage()
{
    return current().code;
}

void applyLanguage(const QString& code)
{
    const Strings* table = tableFor(code);
    // The table and the code are switched together, so currentLanguage always names the table S()
    // returns.
    current().table = table ? table : &stringsEn;
    current().code = table ? code : QStringLiteral("en");
}

QString deviceLanguage()
{
    for (const QString& name : QLocale::system().uiLanguages()) {
        // Reduces a locale name to its language, e.g. "pt-BR" becomes "pt_BR" and then "pt".
        const QString language = QLocale(name).name().section(QLatin1Char('_'), 0, 0).toLower();
        if (tableFor(language))
            return language;
    }
    return QStringLiteral("en");
}

QString isolate(const QString& text)
{
    // Wraps the text in U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, so
    // inserted text cannot reorder the bidirectional layout around it.
    return QChar(0x2068) + text + QChar(0x2069);
}
