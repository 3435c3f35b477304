/*
 * Registers every .ttf in the resource fonts folder once per process, then sets fallback families
 * for the two bundled text families.
 */
#include "ui/bundled_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

void loadBundledFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    // The flag is set before loading, so any later call returns at once.
    loaded = true;
    const QDir fonts(QStringLiteral(":/fonts"));
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    QFont::insertSubstitution(QStringLiteral("Manrope"), QStringLiteral("Noto Sans Arabic"));
    QFont::insertSubstitutions(QStringLiteral("Outfit"),
                               {QStringLiteral("Noto Kufi Arabic"), QStringLiteral("Manrope"),
                                QStringLiteral("Noto Sans Arabic")});
}
