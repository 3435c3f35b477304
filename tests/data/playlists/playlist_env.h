#pragma once

// What playlist tests run on: a real database file, the device-key cipher, the request gate with
// its spacing waits taken out, the real transport, the real Xtream and M3U clients, the repository
// and a fake provider on 127.0.0.1.

#include "data/storage/database.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/xtream_client.h"
#include "support/fake/fake_provider.h"
#include "support/event_loop.h"
#include "support/playlist_stack.h"
#include "support/printers.h"

#include <memory>
#include <vector>

struct PlaylistEnv : PlaylistStack {
    explicit PlaylistEnv(CatalogSize size = {}) : provider(CatalogGenerator(size)) {}

    FakeProvider provider;

    PlaylistInput xtreamInput(const QString& name = QStringLiteral("Home")) const
    {
        return PlaylistInput{name, provider.baseUrl(), provider.username, provider.password, true,
                             PlaylistType::xtream, std::nullopt};
    }
    QString m3uUrl() const
    {
        return provider.baseUrl() + QStringLiteral("get.php?username=") + provider.username +
               QStringLiteral("&password=") + provider.password + QStringLiteral("&type=m3u_plus");
    }
    PlaylistInput m3uLinkInput(const QString& name = QStringLiteral("Link")) const
    {
        return PlaylistInput{name, m3uUrl(), {}, {}, true, PlaylistType::m3uUrl, std::nullopt};
    }
    PlaylistInput m3uFileInput(const QString& name = QStringLiteral("File")) const
    {
        const QString text = QString::fromUtf8(provider.catalog().m3u(provider.baseUrl(), provider.username,
                                                                      provider.password));
        return PlaylistInput{name, {}, {}, {}, false, PlaylistType::m3uFile, M3uFile{QStringLiteral("list.m3u"), text}};
    }

    // Adds the playlist and keeps every progress report.
    QString add(const PlaylistInput& input, std::vector<PlaylistImportProgress>* reports = nullptr)
    {
        return runTask(playlists.add(input, [reports](const PlaylistImportProgress& progress) {
            if (reports)
                reports->push_back(progress);
        }));
    }

    PlaylistRow row(const QString& id) { return database->playlist(id).value(); }
    // The single number a "SELECT COUNT(*) AS n …" query gives.
    qint64 count(const std::string& sql, const QString& argument)
    {
        return database->connection().queryOne(sql, [](const SqlRow& row) { return row.integer("n"); }, argument).value();
    }
    qint64 items(const QString& playlistId)
    {
        return count("SELECT COUNT(*) AS n FROM items WHERE playlistId = ?", playlistId);
    }
};
