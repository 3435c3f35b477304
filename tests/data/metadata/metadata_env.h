#pragma once

// What metadata tests run on: a fake metadata service and the app's services over a temporary
// directory pointed at it, with the clock that moves time instead of sleeping.

#include "data/metadata/filmography_repository.h"
#include "data/metadata/metadata_client.h"
#include "data/metadata/metadata_failures.h"
#include "data/metadata/metadata_repository.h"
#include "data/providers/request_gate.h"
#include "data/storage/database.h"
#include "support/event_loop.h"
#include "support/fake/fake_metadata_service.h"
#include "support/printers.h"
#include "support/test_services.h"

#include <gtest/gtest.h>

struct MetadataEnv {
    explicit MetadataEnv(FakeMetadataCatalog catalog = FakeMetadataCatalog::seeded(),
                         std::optional<QString> url = std::nullopt)
        : service(std::move(catalog)), services(options(url ? *url : service.baseUrl()))
    {
    }

    static ServicesOptions options(const QString& url)
    {
        ServicesOptions options;
        options.metadataUrl = url;
        return options;
    }

    MetadataRepository& repository() { return services->metadata; }
    FilmographyRepository& filmographies() { return services->metadata.filmographies(); }
    AppDatabase& database() { return services->database; }
    ProviderRequestGate& gate() { return services->requestGate; }
    // A client of its own over the container's gate and transport.
    MetadataServerClient client(const QString& url, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        return MetadataServerClient(gate(), services->transport, url, timeout);
    }

    FakeMetadataService service;
    TestServices services;
};

inline CatalogItem catalogItem(const QString& id, const QString& title, ContentKind kind = ContentKind::MOVIE,
                               const QString& playlistId = QStringLiteral("p1"))
{
    CatalogItem item;
    item.id = playlistId + QLatin1Char(':') + id;
    item.playlistId = playlistId;
    item.title = title;
    item.kind = kind;
    return item;
}

// The message of the ProviderException the task fails with ("" when it does not fail so).
template <class T>
QString failureText(QCoro::Task<T>&& task)
{
    try {
        runTask(std::move(task));
    } catch (const ProviderException& error) {
        return error.message();
    }
    return {};
}
