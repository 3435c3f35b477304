// What the downloads screens read besides the download list: the space the downloads take and how
// far the active profile watched each downloaded title.

#include "state/app_model.h"

#include "state/services.h"

#include "data/downloads/download_repository.h"
#include "data/downloads/download_rules.h"

// Reads every download from the repository and sums the space they take. Any exception from either
// call yields 0, so the screen shows no usage instead of failing.
qint64 AppModel::downloadsUsedBytes() const
{
    try {
        return services_.downloads.usedBytes(services_.downloads.all());
    } catch (...) {
        return 0;
    }
}

QVariantMap AppModel::downloadProgressVariant() const
{
    QVariantMap byId;
    // When nothing is downloaded, it returns an empty map without reading the profile's progress.
    if (state_.downloads.isEmpty())
        return byId;
    // The set of downloaded ids filters the profile's progress, so titles that are not downloaded
    // never appear in the map.
    QSet<QString> downloaded;
    for (const QVariant& entry : state_.downloads)
        downloaded.insert(entry.toMap().value(QStringLiteral("id")).toString());
    for (const PlaybackProgress& progress : profileProgress()) {
        if (!downloaded.contains(progress.contentId))
            continue;
        // Watched needs a known duration of at least 1 ms and a fraction of at least 0.95. A
        // fraction of 0.95 counts and 0.94 does not. A zero duration never counts, whatever the
        // fraction.
        const bool watched = progress.durationMs >= 1 && progress.fractionWatched() >= 0.95;
        byId.insert(progress.contentId, QVariantMap{{QStringLiteral("positionMs"), progress.positionMs},
                                                    {QStringLiteral("durationMs"), progress.durationMs},
                                                    {QStringLiteral("fraction"), progress.fractionWatched()},
                                                    {QStringLiteral("canResume"), progress.canResume()},
                                                    {QStringLiteral("watched"), watched}});
    }
    return byId;
}

// Delegates to DownloadRules, so QML and the download code format sizes the same way.
QString AppModel::formatBytes(qint64 bytes) const
{
    return DownloadRules::formatBytes(bytes);
}
