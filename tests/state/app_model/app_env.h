#pragma once

// An app model over the real services on a temporary database, a fake provider whose small catalog
// is imported for real, and a fake metadata service that knows every movie and series of it.

#include "data/browsing/browsing_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "data/storage/database.h"
#include "state/app_model.h"
#include "support/event_loop.h"
#include "support/fake/fake_metadata_service.h"
#include "support/fake/fake_provider.h"
#include "support/printers.h"
#include "support/test_services.h"

#include <gtest/gtest.h>

struct AppEnv {
    // Enough movies that every person of the metadata service has several titles in the playlist.
    static CatalogSize catalogSize()
    {
        CatalogSize size;
        size.movies = 36;
        size.series = 6;
        return size;
    }

    AppEnv()
        : provider(CatalogGenerator(catalogSize())), metadataService(FakeMetadataCatalog::matching(provider.catalog())),
          services(options())
    {
    }

    ServicesOptions options()
    {
        ServicesOptions options;
        options.metadataUrl = metadataService.baseUrl();
        return options;
    }

    // Imports the provider's catalog as a playlist and returns its id.
    QString addPlaylist(const QString& name = QStringLiteral("Home"))
    {
        PlaylistInput input;
        input.name = name;
        input.url = provider.baseUrl();
        input.username = provider.username;
        input.password = provider.password;
        input.allowHttp = true;
        return runTask(services->playlists.add(input));
    }
    QString addProfile(const QString& name = QStringLiteral("Ana"))
    {
        return runTask(services->users.saveProfile(std::nullopt, name, 1)).id;
    }

    // A model started over the services: one playlist made active, one profile chosen.
    AppModel& startAtHome()
    {
        playlistId = addPlaylist();
        services->activePlaylist.select(playlistId);
        profileId = addProfile();
        AppModel& app = model();
        runTask(app.start());
        app.selectProfile(profileId);
        settle();
        return app;
    }

    AppModel& model()
    {
        if (!app)
            app = std::make_unique<AppModel>(*services, hooks);
        return *app;
    }

    // Lets queued loads and bus deliveries finish.
    void settle(int turns = 5)
    {
        for (int i = 0; i < turns; ++i)
            runOneTurn();
    }

    template <class Condition>
    bool waitFor(Condition condition, int timeoutMs = 5000)
    {
        return processEventsUntil(condition, timeoutMs);
    }

    CatalogItem item(const QString& id) { return *runTask(services->playlists.item(id)); }
    std::vector<CatalogItem> titles(Library library)
    {
        BrowseRequest request;
        request.playlistId = playlistId;
        request.library = library;
        return runTask(services->browsing.browse(request)).items();
    }

    FakeProvider provider;
    FakeMetadataService metadataService;
    TestServices services;
    AppServiceHooks hooks;
    std::unique_ptr<AppModel> app;
    QString playlistId;
    QString profileId;
};
