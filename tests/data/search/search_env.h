#pragma once

// What search tests run on: a fake provider answering a small hand-made catalog, imported for real
// into the app's services over a temporary directory, and a fake metadata service for people.

#include "data/playlists/playlist_repository.h"
#include "data/search/search_repository.h"
#include "support/event_loop.h"
#include "support/fake/fake_metadata_service.h"
#include "support/fake/fake_provider.h"
#include "support/printers.h"
#include "support/test_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

struct SearchTitle {
    QString name;
    QString category;
    QString genre;
    QString cast;
    QString director;
};

struct SearchCatalog {
    // (provider id, name) per library
    std::vector<std::pair<QString, QString>> categories[3];
    std::vector<SearchTitle> titles[3]; // LIVE, MOVIES, SERIES
};

class SearchEnv {
public:
    explicit SearchEnv(bool metadataOn = true)
        : services(options(metadataOn ? metadataService.baseUrl() : QString()))
    {
    }

    static ServicesOptions options(const QString& metadataUrl)
    {
        ServicesOptions options;
        options.metadataUrl = metadataUrl;
        return options;
    }

    SearchRepository& search() { return services->search; }

    // Serves the catalog and imports it (again) into the playlist.
    QString import(const SearchCatalog& catalog)
    {
        const char* categoryRoutes[] = {"get_live_categories", "get_vod_categories", "get_series_categories"};
        const char* titleRoutes[] = {"get_live_streams", "get_vod_streams", "get_series"};
        provider.clearScripts();
        for (int library = 0; library < 3; ++library) {
            QJsonArray categories;
            for (const auto& [id, name] : catalog.categories[library])
                categories.append(QJsonObject{{"category_id", id}, {"category_name", name}, {"parent_id", 0}});
            QJsonArray titles;
            int number = 0;
            for (const auto& title : catalog.titles[library]) {
                ++number;
                QJsonObject object{{"num", number}, {"name", title.name}, {"category_id", title.category}};
                if (library == 0)
                    object.insert("stream_id", number);
                else if (library == 1)
                    object.insert("stream_id", 1000 + number);
                else
                    object.insert("series_id", 5000 + number);
                object.insert("stream_type", library == 0 ? "live" : "movie");
                if (!title.genre.isEmpty())
                    object.insert("genre", title.genre);
                if (!title.cast.isEmpty())
                    object.insert("cast", title.cast);
                if (!title.director.isEmpty())
                    object.insert("director", title.director);
                titles.append(object);
            }
            provider.script(QLatin1String(categoryRoutes[library]),
                            ServerReply::json(QJsonDocument(categories).toJson(QJsonDocument::Compact)));
            provider.script(QLatin1String(titleRoutes[library]),
                            ServerReply::json(QJsonDocument(titles).toJson(QJsonDocument::Compact)));
        }
        if (playlistId.isEmpty()) {
            auto adding = services->playlists.add(PlaylistInput{QStringLiteral("Home"), provider.baseUrl(),
                                                                provider.username, provider.password, true,
                                                                PlaylistType::xtream, std::nullopt});
            playlistId = runTask(std::move(adding));
        } else {
            auto syncing = services->playlists.sync(playlistId);
            runTask(std::move(syncing));
        }
        return playlistId;
    }

    SearchResults find(const QString& query)
    {
        auto searching = search().search(playlistId, query);
        auto results = runTask(std::move(searching));
        if (!results)
            throw std::runtime_error("the search was overtaken");
        return *results;
    }

    FakeMetadataService metadataService;
    FakeProvider provider;
    TestServices services;
    QString playlistId;
};

inline std::vector<QString> titlesOf(const std::vector<SearchHit>& hits)
{
    std::vector<QString> names;
    for (const auto& hit : hits)
        names.push_back(hit.item.title);
    return names;
}
