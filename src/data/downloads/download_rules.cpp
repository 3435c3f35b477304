/*
 * Computes the queue's pure rules: file and directory names built from ids with only
 * [A-Za-z0-9._-] kept, the message for a final HTTP status, which statuses count as busy, the wait
 * before a retry and a readable size text. Nothing here touches state or files, so each result
 * depends only on its arguments.
 */
#include "data/downloads/download_rules.h"

#include "text/message_table.h"

#include <algorithm>
#include <array>

namespace {

// Replaces each UTF-16 unit outside ASCII letters, digits, '.', '_' and '-' with '_', one for one,
// so the length never changes; a character outside the BMP becomes two underscores.
QString keepSafeCharacters(const QString& text)
{
    QString safe = text;
    for (auto& character : safe) {
        const char16_t code = character.unicode();
        const bool kept = (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z')
            || (code >= u'0' && code <= u'9') || code == u'.' || code == u'_' || code == u'-';
        if (!kept)
            character = QLatin1Char('_');
    }
    return safe;
}

bool plainExtension(const QString& extension)
{
    if (extension.isEmpty() || extension.size() > 8)
        return false;
    return std::all_of(extension.begin(), extension.end(), [](QChar c) {
        const char16_t code = c.unicode();
        return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9');
    });
}

} // namespace

QString DownloadRules::fileName(const QString& kind, const QString& remoteId, const QString& extension)
{
    // The id is cut before it is cleaned, and cleaning keeps the length, so the id part is at most
    // 80 characters.
    const QString id = keepSafeCharacters(remoteId.left(80));
    return kind + QLatin1Char('-') + id + QLatin1Char('.') + (plainExtension(extension) ? extension : QStringLiteral("mp4"));
}

QString DownloadRules::directoryName(const QString& playlistId)
{
    const QString safe = keepSafeCharacters(playlistId);
    // An empty or all-dot result gets a leading underscore ("" becomes "_", ".." becomes "_.."),
    // so it can never name the current or the parent directory.
    if (std::all_of(safe.begin(), safe.end(), [](QChar c) { return c == QLatin1Char('.'); }))
        return QLatin1Char('_') + safe;
    return safe;
}

QString DownloadRules::failure(int status)
{
    if (status == 401 || status == 403)
        return S().errDownloadRefused(status);
    if (status == 404 || status == 410)
        return S().errTitleGone;
    return S().errProviderHttp(status);
}

bool DownloadRules::providerBusy(int status)
{
    return status == 429 || status == 456 || status == 458 || status == 503 || status == 509;
}

qint64 DownloadRules::retryDelayMs(int retries)
{
    // The shift is capped at 5 and negative counts act as 0: retries 0 to 4 give 1, 2, 4, 8 and 16
    // minutes, and 5 gives 32, which the outer min lowers to 30, as it does for every larger
    // count.
    const qint64 minutes = std::min<qint64>(qint64(1) << std::min(std::max(retries, 0), 5), 30);
    return minutes * 60'000;
}

QString DownloadRules::formatBytes(qint64 bytes)
{
    static constexpr std::array units{"B", "kB", "MB", "GB", "TB"};
    double value = double(bytes);
    size_t unit = 0;
    // Stops at TB, so larger sizes show as thousands of TB.
    while (value >= 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    // Plain bytes get no decimals; other sizes keep three significant digits, e.g. 1 250 000 000
    // becomes 1.25 after three divisions ("1.25 GB") and 12 345 becomes "12.3 kB".
    const int decimals = (value >= 100 || unit == 0) ? 0 : value >= 10 ? 1 : 2;
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
}
