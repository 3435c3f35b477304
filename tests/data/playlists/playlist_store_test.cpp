// Storing one library over what an earlier import stored: what is rewritten, carried over, replaced
// and removed, row by row.

#include "data/storage/database.h"
#include "data/playlists/playlist_store.h"
#include "data/providers/xtream_client.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// gtest uses this overload to show ItemRow values in failed comparisons. It prints the fields most
// of these cases turn on.
void PrintTo(const ItemRow& row, std::ostream* out)
{
    *out << row.id.toStdString() << " [" << name(row.library).toStdString() << "] \"" << row.title.toStdString()
         << "\" \"" << row.description.toStdString() << "\" detailSync="
         << (row.detailSync ? std::to_string(*row.detailSync) : "none");
}

namespace {
// Every row is stored under this one playlist. loaded is the detailSync value each stored row is
// given between the two imports.
const QString playlist = QStringLiteral("4b1e0c9a");
constexpr qint64 loaded = 1700000000000; // when the details of every stored title were loaded

// Builds a movie in category 1 of MOVIES, with its id derived by catalogId. sortOrder is the
// numeric remote id, so "3" sorts as 3.
ItemRow movie(const QString& remoteId, const QString& title, const QString& description = {})
{
    ItemRow row;
    row.id = catalogId(playlist, ContentKind::MOVIE, remoteId);
    row.playlistId = playlist;
    row.categoryId = playlist + QStringLiteral(":MOVIES:category:1");
    row.library = Library::MOVIES;
    row.remoteId = remoteId;
    row.kind = ContentKind::MOVIE;
    row.title = title;
    row.description = description;
    row.artworkUrl = QStringLiteral("https://img.example.com/") + remoteId + QStringLiteral(".jpg");
    row.extension = QStringLiteral("mkv");
    row.sortOrder = remoteId.toLongLong();
    return row;
}

// Takes the row by value and returns the changed copy, so the rows a, b and c that the cases share
// are never altered.
ItemRow with(ItemRow row, const std::function<void(ItemRow&)>& change)
{
    change(row);
    return row;
}

ItemRow detailed(ItemRow row)
{
    row.detailSync = loaded;
    return row;
}

// Each instance opens a fresh database in its own temporary directory. dir is declared before
// database, so the directory exists when the database opens and is removed only after the database
// is destroyed.
struct Library_ {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database = AppDatabase::open(dir.filePath(QStringLiteral("olva.db")));

    void store(Library library, std::vector<ItemRow> items)
    {
        // The snapshot's first member is left empty. The whole store runs in one transaction, like
        // one import.
        LibrarySnapshot snapshot{{}, std::move(items)};
        database->transaction([&] { storeLibrary(*database, playlist, library, snapshot); });
    }
    std::vector<ItemRow> rows()
    {
        // Ordered by id, so the expected lists are written in id order whatever order the rows
        // were stored in.
        return database->connection().query("SELECT * FROM items ORDER BY id", itemRow);
    }
};
} // namespace

TEST(PlaylistStore, ReimportRewritesCarriesOverReplacesAndRemoves)
{
    const ItemRow a = movie(QStringLiteral("1"), QStringLiteral("Ночь"), QStringLiteral("Plot of one"));
    const ItemRow b = movie(QStringLiteral("2"), QStringLiteral("Two"), QStringLiteral("Plot of two"));
    const ItemRow c = movie(QStringLiteral("3"), QStringLiteral("Three"), QStringLiteral("Plot of three"));
    const auto blank = [](ItemRow& row) { row.description = QStringLiteral(" \t "); };
    const auto changed = [](const ItemRow& row) {
        return with(row, [](ItemRow& r) {
            r.title = QStringLiteral("Ночи");
            r.artworkUrl.reset();
            r.rating = 7.5;
            r.year = 1999;
            r.sortOrder = 9;
            r.genre = QStringLiteral("Drama");
        });
    };
    // before is stored and then marked as loaded. after is stored over it, and expected is the
    // whole items table afterwards. A carried-over row keeps detailSync = loaded; a newly inserted
    // row has none.
    const struct {
        const char* name;
        std::vector<ItemRow> before; // stored, then their details loaded
        std::vector<ItemRow> after;
        std::vector<ItemRow> expected;
    } cases[] = {
        {"unchanged", {a, b}, {a, b}, {detailed(a), detailed(b)}},
        {"a blank description keeps the stored one", {a}, {with(a, blank)}, {detailed(a)}},
        {"a new description is stored as received",
         {a},
         {with(a, [](ItemRow& r) { r.description = QStringLiteral(" New plot "); })},
         {with(detailed(a), [](ItemRow& r) { r.description = QStringLiteral(" New plot "); })}},
        {"changed fields are rewritten", {a}, {with(changed(a), blank)}, {changed(detailed(a))}},
        {"an id listed twice ends as its last listing, with the carry-overs",
         {a},
         {with(a, [](ItemRow& r) { r.title = QStringLiteral("First"); }),
          with(a,
               [&](ItemRow& r) {
                   // This second listing has a blank description, so the stored "Plot of one" is
                   // carried over while its title "Second" wins over the first listing's.
                   blank(r);
                   r.title = QStringLiteral("Second");
               })},
         {with(detailed(a), [](ItemRow& r) { r.title = QStringLiteral("Second"); })}},
        {"vanished titles go and new ones come without details",
         {a, b},
         {b, with(c, blank)},
         {detailed(b), with(c, [](ItemRow& r) { r.description.clear(); })}},
        {"a first import keeps the last listing of an id",
         {},
         {c, with(c, [](ItemRow& r) { r.title = QStringLiteral("Again"); })},
         {with(c, [](ItemRow& r) { r.title = QStringLiteral("Again"); })}},
        {"a new title listed twice ends as its last listing",
         {a},
         {a, c, with(c, [](ItemRow& r) { r.title = QStringLiteral("Again"); })},
         {detailed(a), with(c, [](ItemRow& r) { r.title = QStringLiteral("Again"); })}},
    };
    for (const auto& c : cases) {
        Library_ library;
        library.store(Library::MOVIES, c.before);
        // Marks every row of the first import as having its details loaded. After the second
        // store, detailSync then shows which rows were carried over and which were new.
        library.database->connection().execute("UPDATE items SET detailSync = ?", loaded);
        library.store(Library::MOVIES, c.after);
        EXPECT_EQ(library.rows(), c.expected) << c.name;
    }
}

// A row with the movie's id but another library, playlist or kind is not carried over. Its
// description and detailSync are dropped, and only the new movie remains.
TEST(PlaylistStore, ATitleStoredElsewhereUnderTheSameIdIsReplacedWhole)
{
    const ItemRow a = movie(QStringLiteral("1"), QStringLiteral("One"), QStringLiteral("Plot"));
    // stored elsewhere with details of its own
    const auto elsewhere = [&](const std::function<void(ItemRow&)>& place) {
        return with(a, [&](ItemRow& r) {
            place(r);
            r.description = QStringLiteral("Old plot");
            r.detailSync = loaded;
        });
    };
    const struct {
        const char* name;
        ItemRow elsewhere;
    } cases[] = {
        {"in another library", elsewhere([](ItemRow& r) { r.library = Library::LIVE; })},
        {"in another playlist", elsewhere([](ItemRow& r) { r.playlistId = QStringLiteral("other"); })},
        {"as an episode", elsewhere([](ItemRow& r) {
             r.parentId = QStringLiteral("series");
             r.kind = ContentKind::EPISODE;
         })},
    };
    for (const auto& c : cases) {
        Library_ library;
        // Writes the foreign row directly, so only the second step goes through storeLibrary.
        library.database->putItem(c.elsewhere);
        library.store(Library::MOVIES, {with(a, [](ItemRow& r) { r.description.clear(); })});
        // Exactly one row is expected, with an empty description and no detailSync. So the foreign
        // row was neither kept beside the new one nor merged into it.
        EXPECT_EQ(library.rows(), std::vector<ItemRow>{with(a, [](ItemRow& r) { r.description.clear(); })})
            << c.name;
    }
}
