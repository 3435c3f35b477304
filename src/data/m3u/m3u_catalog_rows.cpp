// The catalog's rows as the playlist repository stores them: categories, titles and episodes.

#include "data/m3u/m3u_catalog.h"

#include "data/m3u/m3u_rules.h"
#include "data/browsing/sorting.h"
#include "data/providers/xtream_client.h"
#include "data/providers/xtream_urls.h"

#include <QHash>
#include <QStringBuilder>

namespace {

// The id depends only on the playlist, library and group text, so the same group gets the same id
// on every load; an empty group maps to the fixed "uncategorized" suffix instead of a hash.
QString categoryId(const QString& playlistId, Library library, const QString& group)
{
    const QString suffix = group.isEmpty() ? QStringLiteral("uncategorized") : m3uHash(QStringLiteral("group\n") + group);
    return playlistId + u':' + name(library) + QStringLiteral(":category:") + suffix;
}

} // namespace

LibrarySnapshot M3uCatalog::library(const QString& playlistId, Library library) const
{
    LibrarySnapshot result;
    const QStringList& names = groups(library);
    result.categories.reserve(size_t(names.size()));
    // Each group's identifier is hashed once and shared by its titles, which share the group's
    // text too: it is found by the text's address before its content is hashed.
    QHash<QString, QString> categoryIds;
    categoryIds.reserve(names.size());
    // A match here needs both the address and the size to agree. Empty groups are left out, since
    // distinct empty texts can share one address.
    QHash<const QChar*, std::pair<qsizetype, QString>> idsByAddress; // address → size, id
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& group = names[i];
        const QString id = categoryId(playlistId, library, group);
        categoryIds.insert(group, id);
        if (!group.isEmpty())
            idsByAddress.insert(group.constData(), {group.size(), id});
        result.categories.push_back(
            CategoryRow{id, playlistId, group.isEmpty() ? QStringLiteral("Uncategorized") : group, library, i});
    }
    // The lookup goes by address first, then by content, and last computes the id outright for a
    // group not among the library's names.
    const auto categoryOf = [&](const QString& group) {
        if (!group.isEmpty())
            if (const auto known = idsByAddress.constFind(group.constData());
                known != idsByAddress.constEnd() && known->first == group.size())
                return known->second; // one address holds one text while the catalog lives
        const auto known = categoryIds.constFind(group);
        return known != categoryIds.constEnd() ? *known : categoryId(playlistId, library, group);
    };
    const auto& titles = entries(library);
    result.items.reserve(titles.size());
    // Every title's id is a prefix of the playlist and kind followed by its own id.
    ContentKind prefixKind = ContentKind::LIVE;
    QString idPrefix;
    for (size_t i = 0; i < titles.size(); ++i) {
        const M3uCatalogEntry& entry = titles[i];
        // A null prefix means the first title. The prefix is rebuilt only when the kind changes,
        // so a library of one kind builds it once.
        if (idPrefix.isNull() || entry.kind != prefixKind) {
            prefixKind = entry.kind;
            idPrefix = catalogId(playlistId, entry.kind, QString());
        }
        ItemRow& row = result.items.emplace_back();
        // The % operator from QStringBuilder joins both parts with a single allocation.
        row.id = idPrefix % entry.id;
        row.playlistId = playlistId;
        row.categoryId = categoryOf(entry.group);
        row.library = library;
        row.remoteId = entry.id;
        row.kind = entry.kind;
        row.title = entry.name;
        row.artworkUrl = XtreamUrls::publicArtwork(entry.logo);
        // Series entries are built with an empty extension, so their rows get "mp4".
        row.extension = entry.kind == ContentKind::SERIES ? QStringLiteral("mp4") : entry.extension;
        // The sort order keeps the titles in playlist order.
        row.sortOrder = qint64(i);
        if (library == Library::LIVE)
            row.epgChannelId = entry.tvgId;
        else
            row.year = SortRules::year(QStringView(), QStringView(), entry.name);
    }
    return result;
}

std::vector<ItemRow> M3uCatalog::episodes(const ItemRow& series, const M3uSnapshot& snapshot)
{
    std::vector<ItemRow> rows;
    // The series' remote id is the key its episodes were stored under; a series with none stored
    // yields no rows.
    const auto found = snapshot.episodes.constFind(series.remoteId);
    if (found == snapshot.episodes.constEnd())
        return rows;
    rows.reserve(found->size());
    for (const M3uEpisode& episode : *found) {
        ItemRow row;
        row.id = catalogId(series.playlistId, ContentKind::EPISODE, episode.id);
        row.playlistId = series.playlistId;
        row.categoryId = series.categoryId;
        row.library = Library::SERIES;
        row.remoteId = episode.id;
        row.kind = ContentKind::EPISODE;
        row.title = episode.title;
        row.subtitle = QStringLiteral("Season %1 · Episode %2")
                           .arg(QString::number(episode.season), QString::number(episode.episode));
        row.artworkUrl = XtreamUrls::publicArtwork(episode.logo);
        row.extension = episode.extension;
        row.parentId = series.id;
        // For example, season 2 episode 5 gives 20005. The episode is capped at 9999 so that an
        // out-of-range number cannot pass into the next season's range: season 1 episode 12000
        // gives 19999, not 22000.
        row.sortOrder = qint64(episode.season) * 10000 + std::min(episode.episode, 9999);
        rows.push_back(std::move(row));
    }
    return rows;
}
