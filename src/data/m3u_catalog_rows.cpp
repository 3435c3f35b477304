// The catalog's rows as the playlist repository stores them: categories, titles and episodes.

#include "data/m3u_catalog.h"

#include "data/m3u_rules.h"
#include "data/sorting.h"
#include "data/xtream_client.h"
#include "data/xtream_urls.h"

#include <QHash>
#include <QStringBuilder>

namespace {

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
    // Each group's identifier is hashed once and shared by its titles.
    QHash<QString, QString> categoryIds;
    categoryIds.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& group = names[i];
        const QString id = categoryId(playlistId, library, group);
        categoryIds.insert(group, id);
        result.categories.push_back(
            CategoryRow{id, playlistId, group.isEmpty() ? QStringLiteral("Uncategorized") : group, library, i});
    }
    const auto& titles = entries(library);
    result.items.reserve(titles.size());
    // Titles of a group mostly follow each other and share its name's text.
    QString lastGroup, lastCategoryId;
    bool haveCategory = false;
    // Every title's id is a prefix of the playlist and kind followed by its own id.
    ContentKind prefixKind = ContentKind::LIVE;
    QString idPrefix;
    for (size_t i = 0; i < titles.size(); ++i) {
        const M3uCatalogEntry& entry = titles[i];
        if (idPrefix.isNull() || entry.kind != prefixKind) {
            prefixKind = entry.kind;
            idPrefix = catalogId(playlistId, entry.kind, QString());
        }
        if (!haveCategory || !(entry.group.isSharedWith(lastGroup) || entry.group == lastGroup)) {
            const auto known = categoryIds.constFind(entry.group);
            lastCategoryId = known != categoryIds.constEnd() ? *known : categoryId(playlistId, library, entry.group);
            lastGroup = entry.group;
            haveCategory = true;
        }
        ItemRow row;
        row.id = idPrefix % entry.id;
        row.playlistId = playlistId;
        row.categoryId = lastCategoryId;
        row.library = library;
        row.remoteId = entry.id;
        row.kind = entry.kind;
        row.title = entry.name;
        row.artworkUrl = XtreamUrls::publicArtwork(entry.logo);
        row.extension = entry.kind == ContentKind::SERIES ? QStringLiteral("mp4") : entry.extension;
        row.sortOrder = qint64(i);
        if (library == Library::LIVE)
            row.epgChannelId = entry.tvgId;
        else
            row.year = SortRules::year(QStringView(), QStringView(), entry.name);
        result.items.push_back(std::move(row));
    }
    return result;
}

std::vector<ItemRow> M3uCatalog::episodes(const ItemRow& series, const M3uSnapshot& snapshot)
{
    std::vector<ItemRow> rows;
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
        row.subtitle = QStringLiteral("Season %1 · Episode %2").arg(episode.season).arg(episode.episode);
        row.artworkUrl = XtreamUrls::publicArtwork(episode.logo);
        row.extension = episode.extension;
        row.parentId = series.id;
        row.sortOrder = qint64(episode.season) * 10000 + std::min(episode.episode, 9999);
        rows.push_back(std::move(row));
    }
    return rows;
}
