// Writing one imported library.

#include "data/playlist_store.h"

#include "data/database.h"
#include "data/playlist_meta.h"
#include "data/xtream_client.h"

#include <QHash>

void storeLibrary(AppDatabase& database, const QString& playlistId, Library library, LibrarySnapshot& snapshot)
{
    auto& connection = database.connection();
    const QString libraryName = name(library);

    // Descriptions loaded by the details step and its time stamp outlive a re-import; rows with
    // neither have nothing to carry over, so they are not read.
    struct Previous {
        QString description;
        std::optional<qint64> detailSync;
    };
    QHash<QString, Previous> previous;
    {
        auto& select = connection.cached(
            "SELECT id, description, detailSync FROM items WHERE playlistId = ? AND library = ? AND parentId IS NULL "
            "AND (description != '' OR detailSync IS NOT NULL)");
        select.bindAll(playlistId, libraryName);
        while (select.step()) {
            const SqlRow row = select.row();
            previous.insert(row.text("id"), {row.text("description"), row.optInteger("detailSync")});
        }
        select.reset();
    }
    connection.execute("DELETE FROM items WHERE playlistId = ? AND library = ? AND parentId IS NULL", playlistId,
                       libraryName);
    connection.execute("DELETE FROM categories WHERE playlistId = ? AND library = ?", playlistId, libraryName);

    for (const auto& category : snapshot.categories)
        database.putCategory(category);
    for (auto& item : snapshot.items) {
        const auto found = previous.constFind(item.id);
        const bool known = found != previous.constEnd();
        if (item.description.trimmed().isEmpty())
            item.description = known ? found->description : QString();
        item.detailSync = known ? found->detailSync : std::nullopt;
        database.putItem(item);
    }

    if (library == Library::LIVE)
        database.putMeta(PlaylistMeta::guideMapping(playlistId), QStringLiteral("yes"), false);
    if (library == Library::SERIES)
        connection.execute("DELETE FROM items WHERE playlistId = ? AND parentId IS NOT NULL AND parentId NOT IN "
                           "(SELECT id FROM items WHERE playlistId = ? AND library = ? AND parentId IS NULL)",
                           playlistId, playlistId, libraryName);
}
