#pragma once

// The sync status, the download queue's activity and the downloads as the screens read them: plain
// maps with the names QML uses.

#include <QVariantList>
#include <QVariantMap>
#include <vector>

struct SyncStatus;
struct Download;
struct DownloadActivity;

QVariantMap syncStatusMap(const SyncStatus& status);
QVariantMap downloadActivityMap(const DownloadActivity& activity);
QVariantMap downloadMap(const Download& download);
QVariantList downloadList(const std::vector<Download>& downloads);
