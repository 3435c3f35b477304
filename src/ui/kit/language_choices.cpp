/*
 * Hands the text layer's language list and device language to QML, each supported language as a
 * map with its code, own name and text direction, in the order supportedLanguages gives.
 */
#include "ui/kit/language_choices.h"

#include "text/languages.h"

QVariantList LanguageChoices::all()
{
    QVariantList list;
    for (const LanguageInfo& info : supportedLanguages())
        list.append(QVariantMap{{QStringLiteral("code"), info.code},
                                {QStringLiteral("ownName"), info.ownName},
                                {QStringLiteral("rightToLeft"), info.rightToLeft}});
    return list;
}

QString LanguageChoices::deviceLanguage()
{
    return ::deviceLanguage();
}

QString LanguageChoices::ownName(const QString& code)
{
    return languageInfo(code).ownName;
}
