// Writing one imported library.

#include "data/playlists/playlist_store.h"

#include "data/storage/database.h"
#include "data/playlists/playlist_meta.h"
#include "data/storage/title_rows.h"
#include "data/providers/xtream_client.h"

#include <QHash>

namespace {
// What a title of the snapshot finds stored.
enum class Stored : quint8 {
    nothing,    // a new title, or one stored elsewhere: written whole
    same,       // the library holds it already: nothing to write
    changed,    // the library holds an older version: rewritten in place
    superseded, // a later title of the snapshot has the same id and is the one stored
};

struct Matches {
    std::vector<Stored> titles;     // by position in the snapshot
    std::vector<qint64> rowids;     // of the stored rows of changed titles
    std::vector<qint64> vanished;   // rowids of stored titles the snapshot no longer has
};

// The part of the ids that every top-level title of the snapshot shares (the playlist id and kind
// as a rule): looking up the rest alone is cheaper.
QStringView commonPrefix(const std::vector<ItemRow>& items)
{
    std::optional<QStringView> prefix;
    for (const auto& item : items) {
        if (item.parentId)
            continue;
        if (!prefix) {
            prefix = item.id;
            continue;
        }
        qsizetype length = 0;
        const qsizetype limit = std::min(prefix->size(), item.id.size());
        while (length < limit && (*prefix)[length] == item.id[length])
            ++length;
        prefix = prefix->first(length);
    }
    if (!prefix)
        return {};
    // never split a surrogate pair, so that the prefix has a UTF-8 form of its own
    if (!prefix->isEmpty() && prefix->back().isHighSurrogate())
        prefix->chop(1);
    return *prefix;
}

// Positions of the snapshot's top-level titles by the rest of their id after a shared prefix, in
// one open-addressed table: no allocation per title, and a hash over the few characters that differ.
class TitlePositions {
public:
    TitlePositions(const std::vector<ItemRow>& items, qsizetype prefixLength)
        : items_(items), prefixLength_(prefixLength)
    {
        size_t capacity = 16;
        while (capacity < 2 * items.size())
            capacity *= 2;
        slots_.resize(capacity);
        mask_ = capacity - 1;
    }

    // Files the title at `position`; an earlier title of the same id, whose position comes back,
    // gives way to it.
    std::optional<size_t> place(size_t position)
    {
        const QStringView rest = restOf(position);
        const quint32 hash = hashOf(rest);
        for (size_t index = hash & mask_;; index = (index + 1) & mask_) {
            Slot& slot = slots_[index];
            if (slot.position == 0) {
                slot = {hash, quint32(position + 1)};
                return std::nullopt;
            }
            if (slot.hash == hash && restOf(slot.position - 1) == rest) {
                const size_t earlier = slot.position - 1;
                slot.position = quint32(position + 1);
                return earlier;
            }
        }
    }

    std::optional<size_t> find(QStringView rest) const
    {
        const quint32 hash = hashOf(rest);
        for (size_t index = hash & mask_;; index = (index + 1) & mask_) {
            const Slot& slot = slots_[index];
            if (slot.position == 0)
                return std::nullopt;
            if (slot.hash == hash && restOf(slot.position - 1) == rest)
                return slot.position - 1;
        }
    }

private:
    struct Slot {
        quint32 hash = 0;
        quint32 position = 0; // position + 1; 0 while empty
    };
    QStringView restOf(size_t position) const { return QStringView(items_[position].id).mid(prefixLength_); }
    static quint32 hashOf(QStringView text)
    {
        quint64 hash = 14695981039346656037ull; // FNV-1a, then folded
        for (const QChar c : text)
            hash = (hash ^ c.unicode()) * 1099511628211ull;
        hash *= 0x9e3779b97f4a7c15ull;
        return quint32(hash >> 32);
    }

    const std::vector<ItemRow>& items_;
    qsizetype prefixLength_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

// Reads the library's stored top-level titles once and matches them with the snapshot by id.
Matches match(SqliteConnection& connection, const QString& playlistId, Library library,
              const std::vector<ItemRow>& items)
{
    Matches matches{std::vector<Stored>(items.size(), Stored::nothing), std::vector<qint64>(items.size()), {}};
    auto& select = connection.cached(TitleRows::selectStoredSql());
    select.reset();
    select.bind(1, playlistId);
    select.bind(2, code(library));
    if (!select.step()) {
        select.reset();
        return matches; // the first import of this library
    }
    // The last title of an id is what the library ends up holding.
    const QStringView prefix = commonPrefix(items);
    const QByteArray prefixUtf8 = prefix.toUtf8();
    TitlePositions positions(items, prefix.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].parentId)
            if (const auto earlier = positions.place(i))
                matches.titles[*earlier] = Stored::superseded;
    do {
        const qint64 rowid = select.columnInteger(0);
        std::string_view id = select.columnUtf8(1);
        std::optional<size_t> found;
        if (id.substr(0, size_t(prefixUtf8.size())) == std::string_view(prefixUtf8.constData(), size_t(prefixUtf8.size()))) {
            id.remove_prefix(size_t(prefixUtf8.size()));
            found = positions.find(QString::fromUtf8(id.data(), qsizetype(id.size())));
        }
        if (!found) {
            matches.vanished.push_back(rowid);
            continue;
        }
        matches.titles[*found] = TitleRows::holds(select, items[*found]) ? Stored::same : Stored::changed;
        matches.rowids[*found] = rowid;
    } while (select.step());
    select.reset();
    return matches;
}

} // namespace
void storeLibrary(AppDatabase& database, const QString& playlistId, Library library, const LibrarySnapshot& snapshot)
{
    storeLibrary(database.connection(), playlistId, library, snapshot);
}

void storeLibrary(SqliteConnection& connection, const QString& playlistId, Library library,
                  const LibrarySnapshot& snapshot)
{
    const QString libraryName = name(library);
    const auto& items = snapshot.items;

    // A re-import writes only the titles that are new or changed and deletes those that vanished:
    // dropping the library and inserting it anew would rebuild every index entry, and an unchanged
    // catalog would still be written out whole.
    const Matches matches = match(connection, playlistId, library, items);
    auto& remove = connection.cached("DELETE FROM items WHERE rowid = ?");
    for (const qint64 rowid : matches.vanished) {
        remove.bindAll(rowid);
        remove.run();
    }

    connection.execute("DELETE FROM categories WHERE playlistId = ? AND library = ?", playlistId, libraryName);
    for (const auto& category : snapshot.categories)
        AppDatabase::putCategory(connection, category);

    auto& update = connection.cached(TitleRows::updateSql());
    update.reset();
    std::vector<const ItemRow*> fresh;
    for (size_t i = 0; i < items.size(); ++i) {
        switch (matches.titles[i]) {
        case Stored::same:
        case Stored::superseded:
            break;
        case Stored::changed:
            TitleRows::bind(update, items[i]);
            update.bind(TitleRows::rowidParameter, matches.rowids[i]);
            update.run();
            break;
        case Stored::nothing:
            fresh.push_back(&items[i]);
            break;
        }
    }
    auto& insert = connection.cached(TitleRows::insertSql());
    insert.reset();
    insert.bind(1, playlistId);
    insert.bind(2, code(library));
    TitleRows::bindTitles(insert, 3, fresh);
    insert.run();
    insert.reset(); // lets go of the list

    if (library == Library::LIVE)
        AppDatabase::putMetaUtf8(connection, PlaylistMeta::guideMapping(playlistId), QByteArrayLiteral("yes"));
    if (library == Library::SERIES)
        connection.execute("DELETE FROM items WHERE playlistId = ? AND parentId IS NOT NULL AND parentId NOT IN "
                           "(SELECT id FROM items WHERE playlistId = ? AND library = ? AND parentId IS NULL)",
                           playlistId, playlistId, libraryName);
}
