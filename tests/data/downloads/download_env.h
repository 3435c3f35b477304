#pragma once

// What download tests run on: the app's graph over a temporary directory (real database file,
// device-key cipher, real transport, the test clock, so retry waits cost nothing and are recorded),
// an Xtream playlist row pointing at a fake provider on 127.0.0.1, and generated source files.

#include "data/crypto/credential_cipher.h"
#include "data/downloads/download_repository.h"
#include "data/storage/database.h"
#include "support/event_loop.h"
#include "support/fake/fake_provider.h"
#include "support/printers.h"
#include "support/test_services.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

struct DownloadEnv : TestServices {
    explicit DownloadEnv(ServicesOptions options = {}) : TestServices(std::move(options), std::nullopt) {}

    FakeProvider provider;
    DownloadRepository& downloads = services->downloads;
    AppDatabase& database = services->database;

    // A playlist row as an import leaves it, pointing at the fake provider.
    QString addPlaylist(const QString& id = QStringLiteral("11111111-1111-4111-8111-111111111111"),
                        PlaylistType type = PlaylistType::xtream)
    {
        PlaylistRow row;
        row.id = id;
        row.name = QStringLiteral("Home");
        row.baseUrl = provider.baseUrl();
        row.credentials = runTask(services->cipher.encrypt(Credentials{provider.username, provider.password}));
        row.type = type;
        database.putPlaylist(row);
        return id;
    }

    static CatalogItem movie(const QString& playlistId, qint64 remoteId, const QString& extension = QStringLiteral("mp4"))
    {
        CatalogItem item;
        item.kind = ContentKind::MOVIE;
        item.playlistId = playlistId;
        item.remoteId = QString::number(remoteId);
        item.id = catalogId(playlistId, item.kind, item.remoteId);
        item.title = QStringLiteral("Movie ") + item.remoteId;
        item.extension = extension;
        return item;
    }

    // The path the provider serves a movie's stream on.
    QString moviePath(const CatalogItem& item) const
    {
        return QStringLiteral("/movie/%1/%2/%3.%4").arg(provider.username, provider.password, item.remoteId,
                                                        item.extension);
    }

    // A file of random bytes in the temporary directory.
    QString makeSource(const QString& name, qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        auto* generator = QRandomGenerator::global();
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(generator->generate() & 0xFF);
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void enqueue(std::vector<CatalogItem> items, std::optional<CatalogItem> series = std::nullopt)
    {
        runTask(downloads.enqueue(std::move(items), std::move(series)));
    }
    Download row(const QString& id) { return downloads.get(id).value(); }
    DownloadState state(const QString& id)
    {
        const auto download = downloads.get(id);
        return download ? download->state : DownloadState::QUEUED;
    }
    // Processes events until the download reaches the state (or the time runs out).
    bool waitFor(const QString& id, DownloadState wanted, int timeoutMs = 10000)
    {
        return processEventsUntil([&] {
            const auto download = downloads.get(id);
            return download && download->state == wanted;
        }, timeoutMs);
    }
    // Range headers of the requests to a path, "" for a request without one.
    QStringList ranges(const QString& path)
    {
        QStringList found;
        for (const auto& request : provider.server().requests())
            if (request.path == path)
                found << QString::fromLatin1(request.headers.value("range"));
        return found;
    }
};
