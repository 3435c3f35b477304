#pragma once

// Where the M3U client keeps snapshots between runs, and where it finds an imported file's text.

#include "data/m3u/m3u_snapshot.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class M3uSnapshotStore {
public:
    virtual ~M3uSnapshotStore() = default;
    // The snapshot in its stored form, made on a worker thread (tens of megabytes for a large
    // playlist); nothing is written yet.
    virtual QCoro::Task<QByteArray> seal(M3uSnapshot snapshot) = 0;
    // Stores what `seal` made, replacing the playlist's previous snapshot.
    virtual QCoro::Task<void> write(QString playlistId, QByteArray sealed) = 0;
    // None when nothing is stored.
    virtual QCoro::Task<std::optional<M3uSnapshot>> load(QString playlistId) = 0;
    virtual QCoro::Task<std::optional<QString>> loadFile(QString playlistId) = 0;

    QCoro::Task<void> save(QString playlistId, M3uSnapshot snapshot);
};

class AppDatabase;
class FileKeyCredentialCipher;

// Snapshots sealed with the device key in the database's meta table: "m3u:" + playlist id, and
// an imported file's text under "m3u-file:" + playlist id.
class SealedM3uStore : public M3uSnapshotStore {
public:
    SealedM3uStore(AppDatabase& database, FileKeyCredentialCipher& cipher) : database_(database), cipher_(cipher) {}

    QCoro::Task<QByteArray> seal(M3uSnapshot snapshot) override;
    QCoro::Task<void> write(QString playlistId, QByteArray sealed) override;
    QCoro::Task<std::optional<M3uSnapshot>> load(QString playlistId) override;
    QCoro::Task<std::optional<QString>> loadFile(QString playlistId) override;

    static QString snapshotKey(const QString& playlistId) { return QStringLiteral("m3u:") + playlistId; }
    static QString fileKey(const QString& playlistId) { return QStringLiteral("m3u-file:") + playlistId; }

private:
    QCoro::Task<std::optional<QString>> open(QString key);

    AppDatabase& database_;
    FileKeyCredentialCipher& cipher_;
};
