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

    // A re-import rewrites the titles it finds again in place and deletes only those that vanished:
    // dropping the library and inserting it anew would rebuild every index entry. Descriptions loaded
    // by the details step and its time stamp outlive a re-import.
    struct Previous {
        QString description;
        std::optional<qint64> detailSync;
        bool seen = false;
    };
    QHash<QString, Previous> previous;
    {
        auto& select = connection.cached("SELECT id, description, detailSync FROM items WHERE playlistId = ? AND "
                                         "library = ? AND parentId IS NULL");
        select.bindAll(playlistId, libraryName);
        const SqlRow row = select.row();
        while (select.step())
            previous.insert(row.text("id"), {row.text("description"), row.optInteger("detailSync")});
        select.reset();
    }
    connection.execute("DELETE FROM categories WHERE playlistId = ? AND library = ?", playlistId, libraryName);

    for (const auto& category : snapshot.categories)
        database.putCategory(category);
    for (auto& item : snapshot.items) {
        const auto found = previous.find(item.id);
        const bool known = found != previous.end();
        if (item.description.trimmed().isEmpty())
            item.description = known ? found->description : QString();
        item.detailSync = known ? found->detailSync : std::nullopt;
        if (known)
            found->seen = true;
        // a title moved here from elsewhere is replaced whole
        if (!database.refreshItem(item))
            database.putItem(item);
    }
    for (auto it = previous.cbegin(); it != previous.cend(); ++it)
        if (!it->seen)
            connection.execute("DELETE FROM items WHERE id = ?", it.key());

    if (library == Library::LIVE)
        database.putMeta(PlaylistMeta::guideMapping(playlistId), QStringLiteral("yes"), false);
    if (library == Library::SERIES)
        connection.execute("DELETE FROM items WHERE playlistId = ? AND parentId IS NOT NULL AND parentId NOT IN "
                           "(SELECT id FROM items WHERE playlistId = ? AND library = ? AND parentId IS NULL)",
                           playlistId, playlistId, libraryName);
}
