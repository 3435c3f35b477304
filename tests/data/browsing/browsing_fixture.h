/*
 * Fixture for the browsing tests. It builds a CatalogReader and a BrowsingRepository over the
 * StoreTest database, gives the repository callbacks that read summaries and sort availability
 * from the reader, and sends its journal entries to the fixture's journal. Helpers build item
 * rows, write them and tell the reader the catalog changed, store progress, run browse to
 * completion and reduce results to id lists. Rows must be written through put for the reader to
 * see them.
 */
#pragma once

// A browsing repository over a real database file, reading its catalog through the playlist
// repository's catalog reader as the app does. Titles are written straight into the items table.

#include "data/browsing/browsing_repository.h"
#include "data/playlists/catalog_reader.h"
#include "support/event_loop.h"
#include "support/printers.h"
#include "support/store_fixture.h"

class BrowsingTest : public StoreTest {
protected:
    BrowsingTest()
    {
        reader = std::make_unique<CatalogReader>(*database);
        // Both callbacks capture this and reach the reader through the member on each call, so the
        // reader has to exist whenever the repository calls them.
        browsing = std::make_unique<BrowsingRepository>(
            *database,
            BrowsingCatalog{[this](const QString& id, Library library) { return reader->summaries(id, library); },
                            [this](const QString& id, Library library) { return reader->sortAvailability(id, library); }});
        browsing->setJournal(journal);
    }
    ~BrowsingTest() override
    {
        // The repository goes first so its callbacks never call a destroyed reader.
        browsing.reset();
        reader.reset();
    }

    // A top-level title of the library; `sortOrder` is its provider position.
    ItemRow title(Library library, const QString& id, const QString& name, qint64 sortOrder,
                  const QString& categoryId = "p:cat:1", const QString& playlistId = "p")
    {
        // The table is indexed by the library's integer value: 0 gives LIVE, 1 MOVIE and 2 SERIES.
        static const ContentKind kinds[] = {ContentKind::LIVE, ContentKind::MOVIE, ContentKind::SERIES};
        ItemRow row;
        row.id = id;
        row.playlistId = playlistId;
        row.categoryId = categoryId;
        row.library = library;
        row.remoteId = id;
        row.kind = kinds[int(library)];
        row.title = name;
        row.sortOrder = sortOrder;
        return row;
    }
    ItemRow episode(const QString& id, const QString& seriesId, qint64 sortOrder, const QString& playlistId = "p")
    {
        // An episode is a SERIES-library row of kind EPISODE under its series; its title is
        // "Episode " followed by its id.
        ItemRow row = title(Library::SERIES, id, "Episode " + id, sortOrder, "p:cat:1", playlistId);
        row.kind = ContentKind::EPISODE;
        row.parentId = seriesId;
        return row;
    }
    void put(const std::vector<ItemRow>& rows)
    {
        for (const auto& row : rows)
            database->putItem(row);
        // The reader is told after every write so the next browse reads the catalog as it is now.
        reader->catalogChanged();
    }
    void watch(const QString& profileId, const ItemRow& item, qint64 positionMs, qint64 durationMs, qint64 updatedAt)
    {
        database->putProgress({profileId, item.playlistId, item.id, item.kind, positionMs, durationMs, updatedAt});
    }
    BrowseResult browse(const BrowseRequest& request) { return runTask(browsing->browse(request)); }
    static QStringList ids(const BrowseResult& result)
    {
        QStringList list;
        for (const auto& id : result.ids())
            list.append(id);
        return list;
    }
    static QStringList ids(const std::vector<CatalogItem>& items)
    {
        QStringList list;
        for (const auto& item : items)
            list.append(item.id);
        return list;
    }

    std::unique_ptr<CatalogReader> reader;
    std::unique_ptr<BrowsingRepository> browsing;
};
