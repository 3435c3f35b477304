#pragma once

// The full text of playlists added from an M3U file. It is kept sealed under its own meta key, so
// that later imports can parse it again, and it is stored before the playlist's row: while an add
// runs the text must not be mistaken for a leftover.

#include <QByteArray>
#include <QScopeGuard>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

class AppDatabase;
class FileKeyCredentialCipher;
class M3uClient;

class PlaylistFiles {
public:
    PlaylistFiles(AppDatabase& database, FileKeyCredentialCipher& cipher, M3uClient& m3u)
        : database_(database), cipher_(cipher), m3u_(m3u)
    {
    }

    // Marks the playlist as being added until the returned guard ends.
    [[nodiscard]] auto adding(const QString& id)
    {
        adding_.insert(id);
        return qScopeGuard([this, id] { adding_.remove(id); });
    }
    // Parses a new playlist's text and stores it sealed; raises errNotM3u as the parse does, and
    // then nothing stays stored.
    QCoro::Task<void> storeNew(QString id, QString text);
    // Parses a replacing text and seals it; the caller stores it with the playlist's row.
    QCoro::Task<QByteArray> sealReplacement(QString id, QString text);
    // Stores a sealed text made by sealReplacement; the caller runs it in the row's transaction.
    void write(const QString& id, const QByteArray& sealed);
    // Removes the stored text of a playlist whose add failed.
    void forget(const QString& id);
    // Removes, once per run, texts stored by an add that never reached its row (the process ended
    // in between).
    void removeLeftovers();

private:
    QCoro::Task<QByteArray> seal(QString text);
    void deleteKey(const QString& key);

    AppDatabase& database_;
    FileKeyCredentialCipher& cipher_;
    M3uClient& m3u_;
    QSet<QString> adding_;
    bool leftoversRemoved_ = false;
};
