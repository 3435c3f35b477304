#pragma once

// Pure rules of the download queue: file names, failure texts, retry delays and size texts.

#include "core/models.h"

#include <QString>

class DownloadRules {
public:
    // kind + "-" + the remote id (characters outside [A-Za-z0-9._-] as "_", at most 80) + "." +
    // the extension when it is 1–8 letters or digits, else "mp4".
    static QString fileName(const QString& kind, const QString& remoteId, const QString& extension);
    static QString fileName(ContentKind kind, const QString& remoteId, const QString& extension)
    {
        return fileName(name(kind), remoteId, extension);
    }
    // A playlist's directory name under the downloads directory: its id with the same characters
    // kept, never "", "." or "..", so no id can point outside the downloads directory.
    static QString directoryName(const QString& playlistId);
    // The message of an HTTP status that ends a download for good.
    static QString failure(int status);
    // Statuses that mean the provider is busy: the queue waits and tries again.
    static bool providerBusy(int status);
    // The wait before the next attempt after `retries` consecutive retries: 1, 2, 4, 8, 16, then
    // 30 minutes.
    static qint64 retryDelayMs(int retries);
    // A size such as "1.25 GB" (powers of 1000).
    static QString formatBytes(qint64 bytes);
};
