/*
 * Picks a placeholder gradient pair from an art seed and classifies artwork URLs by their prefix.
 */
#include "ui/art/art_rules.h"

namespace ArtRules {

std::pair<QColor, QColor> placeholderColors(qint64 seed)
{
    static const QRgb pairs[7][2] = {
        {0xFF3A4F7A, 0xFF151B2E}, {0xFF7A3A4A, 0xFF1E1218}, {0xFF2F6B62, 0xFF0F1D1C}, {0xFF7A5A2F, 0xFF1D160D},
        {0xFF5B3F7A, 0xFF17111F}, {0xFF2F5E7A, 0xFF0E1A22}, {0xFF5E5E66, 0xFF141418},
    };
    // The C++ remainder keeps the sign, so seed -9 gives -2, and adding 7 then taking the
    // remainder again gives 5.
    const int index = int(((seed % 7) + 7) % 7);
    return {QColor::fromRgba(pairs[index][0]), QColor::fromRgba(pairs[index][1])};
}

Source sourceOf(const QString& url)
{
    if (url.startsWith(QLatin1String("file:")))
        return Source::file;
    if (url.startsWith(QLatin1String("http")))
        return Source::network;
    return Source::none;
}

}
