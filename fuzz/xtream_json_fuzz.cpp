// The Xtream answers: the account check, every library's categories and titles, the stored library
// and both details answers. Any body ends in rows or a typed refusal; rows keep their promises
// (no duplicate ids, every title in a category of the library, episodes under their series).

#include "fuzz_input.h"

#include "data/providers/provider_errors.h"
#include "data/providers/xtream_client.h"
#include "data/providers/xtream_mapping.h"

#include <QSet>

namespace {

// The playlist id passed to every mapping call below, so that details can build the expected item
// id "p:series:7" or "p:movie:7" from it.
const QString playlist = QStringLiteral("p");

// Reports each id that was already seen through disagree, for any row type with an `id` field; an
// id that appears three times is reported twice.
template <class Rows>
void uniqueIds(const Rows& rows, const char* what)
{
    QSet<QString> seen;
    for (const auto& row : rows) {
        if (seen.contains(row.id))
            disagree(what, row.id);
        seen.insert(row.id);
    }
}

// With asCategories, only checks that category ids are unique. Otherwise it maps titles against
// one known category (remote id "1"), stores them as a snapshot with no categories passed in, and
// checks that each stored item's categoryId names one of that snapshot's categories.
void library(const QByteArray& body, Library library, bool asCategories)
{
    if (asCategories) {
        const auto categories = XtreamMapping::categories(body, playlist, library);
        uniqueIds(categories, "duplicate category id");
        return;
    }
    const QSet<QString> known = {XtreamMapping::categoryId(playlist, library, QStringLiteral("1"))};
    auto items = XtreamMapping::titles(body, playlist, library, known);
    uniqueIds(items, "duplicate title id");
    const LibrarySnapshot stored = XtreamMapping::snapshot(playlist, library, {}, std::move(items));
    QSet<QString> categories;
    for (const auto& category : stored.categories)
        categories.insert(category.id);
    for (const auto& item : stored.items)
        if (!categories.contains(item.categoryId))
            disagree("title outside the stored categories", item.categoryId);
}

// Builds a stored item with remote id 7 in the library's fallback category, then checks that any
// episodes from the details answer have unique ids and name this item as their parent.
void details(const QByteArray& body, bool series)
{
    ItemRow item;
    item.playlistId = playlist;
    item.library = series ? Library::SERIES : Library::MOVIES;
    item.kind = series ? ContentKind::SERIES : ContentKind::MOVIE;
    item.remoteId = QStringLiteral("7");
    item.id = playlist + (series ? QStringLiteral(":series:7") : QStringLiteral(":movie:7"));
    item.categoryId = XtreamMapping::fallbackCategoryId(playlist, item.library);
    item.description = QStringLiteral("stored");
    const DetailSnapshot snapshot = XtreamMapping::details(body, item);
    if (snapshot.episodes) {
        uniqueIds(*snapshot.episodes, "duplicate episode id");
        for (const auto& episode : *snapshot.episodes)
            if (episode.parentId != item.id)
                disagree("episode outside its series", episode.id);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    // Example: 0 is the account check, 1 to 3 are the categories of LIVE, MOVIES and SERIES in
    // allLibraries order, 4 to 6 are their titles, 7 is movie details and 8 is series details.
    const uint8_t answer = input.byte() % 9;
    const QByteArray body = input.rest();
    // Both typed refusals are accepted outcomes and are swallowed; any other exception escapes to
    // the fuzzer.
    try {
        switch (answer) {
        case 0: XtreamMapping::checkAccount(body); break;
        case 1: case 2: case 3: library(body, allLibraries[answer - 1], true); break;
        case 4: case 5: case 6: library(body, allLibraries[answer - 4], false); break;
        default: details(body, answer == 8); break;
        }
    } catch (const XtreamFormatError&) {
    } catch (const ProviderException&) {
    }
    return 0;
}
