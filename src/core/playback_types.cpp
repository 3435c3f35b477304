/*
 * Converts picture fitting modes to and from their stored names, and checks a stored language tag
 * against a regular expression before it is used.
 */
#include "core/playback_types.h"

#include <QRegularExpression>

QString name(VideoAspect aspect)
{
    switch (aspect) {
    case VideoAspect::FIT:
        return QStringLiteral("FIT");
    case VideoAspect::CROP:
        return QStringLiteral("CROP");
    case VideoAspect::STRETCH:
        return QStringLiteral("STRETCH");
    case VideoAspect::WIDE:
        return QStringLiteral("WIDE");
    case VideoAspect::CLASSIC:
        // CLASSIC leaves the switch and takes the return below, so every path of the function
        // gives a name.
        break;
    }
    return QStringLiteral("CLASSIC");
}

std::optional<VideoAspect> videoAspectFrom(const QString& text)
{
    // A plain scan over all five aspects; the comparison is case-sensitive, so "fit" gives none.
    for (const auto aspect : allVideoAspects) {
        if (name(aspect) == text)
            return aspect;
    }
    return std::nullopt;
}

std::optional<QString> validLanguageTag(const std::optional<QString>& code)
{
    // A primary subtag of 2 to 8 letters, then any number of hyphenated subtags of 1 to 8 letters
    // or digits: "pt-BR" passes, "e" and "en_US" do not.
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,8}(?:-[A-Za-z0-9]{1,8})*$"));
    if (!code || code->isEmpty() || *code == QLatin1String("und"))
        return std::nullopt;
    // a whole-string match: "$" alone would also accept a trailing line break
    const auto match = tag.match(*code);
    if (!match.hasMatch() || match.capturedLength() != code->size())
        return std::nullopt;
    return code;
}
