/*
 * Pure rules for home rows and series pages, working only on the vectors passed in: which live
 * channels form the lineup around an item, which home items a pending removal hides, which episode
 * to continue and which season to open first.
 */
#include "data/browsing/home_rules.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

bool finished(const PlaybackProgress& progress)
{
    // Needs a known duration: 95 000 of 100 000 ms is finished, while any position with duration 0
    // is not.
    return progress.durationMs > 0 && progress.positionMs >= 0.95 * double(progress.durationMs);
}

bool episodeFinished(const CatalogItem& episode, const std::vector<PlaybackProgress>& progress)
{
    return std::any_of(progress.begin(), progress.end(),
                       [&](const PlaybackProgress& p) { return p.matches(episode) && finished(p); });
}

bool containsId(const std::vector<CatalogItem>& items, const QString& id)
{
    return std::any_of(items.begin(), items.end(), [&](const CatalogItem& item) { return item.id == id; });
}

int seasonOf(const CatalogItem& episode)
{
    // Episodes without a season number count as season 1.
    return episode.seasonNumber.value_or(1);
}

} // namespace

QStringList HomeRules::lineup(const CatalogItem& item, const std::vector<CatalogItem>& favorites,
                              const std::vector<CatalogItem>& recent)
{
    // The lineup follows the favorites row when the item is a favorite, else the recent row,
    // keeping only live channels of the same playlist in row order.
    const auto& row = containsId(favorites, item.id) ? favorites : recent;
    QStringList ids;
    for (const auto& entry : row) {
        if (entry.kind == ContentKind::LIVE && entry.playlistId == item.playlistId)
            ids.append(entry.id);
    }
    return ids;
}

std::vector<CatalogItem> HomeRules::visible(const std::vector<CatalogItem>& items, HomeRow row,
                                            const std::vector<PendingHomeRemoval>& removals)
{
    const bool favoritesRow = row == HomeRow::favorites;
    QSet<QString> hidden;
    for (const auto& removal : removals) {
        // A favorites removal hides only in the favorites row; any other removal hides in every
        // other row.
        if ((removal.row == HomeRow::favorites) == favoritesRow)
            hidden.insert(removal.item.id);
    }
    // With nothing hidden the input is returned unchanged.
    if (hidden.isEmpty())
        return items;
    std::vector<CatalogItem> shown;
    std::copy_if(items.begin(), items.end(), std::back_inserter(shown),
                 [&](const CatalogItem& item) { return !hidden.contains(item.id); });
    return shown;
}

std::optional<CatalogItem> SeriesRules::continueEpisode(const std::vector<CatalogItem>& episodes,
                                                        const std::vector<PlaybackProgress>& progress)
{
    const PlaybackProgress* latest = nullptr;
    std::size_t latestEpisode = 0;
    for (const auto& p : progress) {
        // Finds the newest progress matching an episode; on equal update times the first one seen
        // wins.
        if (latest && p.updatedAt <= latest->updatedAt)
            continue;
        const auto found = std::find_if(episodes.begin(), episodes.end(),
                                        [&](const CatalogItem& episode) { return p.matches(episode); });
        if (found != episodes.end()) {
            latest = &p;
            latestEpisode = std::size_t(found - episodes.begin());
        }
    }
    if (!latest)
        return episodes.empty() ? std::nullopt : std::optional(episodes.front());
    // An unfinished latest episode is resumed as it is.
    if (!finished(*latest))
        return episodes[latestEpisode];
    auto unfinishedFrom = [&](std::size_t start) -> std::optional<CatalogItem> {
        for (std::size_t i = start; i < episodes.size(); ++i) {
            if (!episodeFinished(episodes[i], progress))
                return episodes[i];
        }
        return std::nullopt;
    };
    // After a finished episode the next unfinished one follows, then the first unfinished from the
    // start: with four episodes, 3 latest and finished, 4 finished and 1 unfinished, this gives 1;
    // with all finished it gives the first.
    if (auto next = unfinishedFrom(latestEpisode + 1))
        return next;
    if (auto first = unfinishedFrom(0))
        return first;
    return episodes.front();
}

std::optional<int> SeriesRules::openingSeason(const std::vector<CatalogItem>& episodes,
                                              const std::vector<PlaybackProgress>& progress,
                                              const std::optional<QString>& selectedEpisodeId)
{
    QSet<int> seasons;
    for (const auto& episode : episodes)
        seasons.insert(seasonOf(episode));
    // With one season or none, there is no season to choose.
    if (seasons.size() <= 1)
        return std::nullopt;
    // An explicitly selected episode decides the season before any progress does.
    if (selectedEpisodeId) {
        const auto selected = std::find_if(episodes.begin(), episodes.end(),
                                           [&](const CatalogItem& episode) { return episode.id == *selectedEpisodeId; });
        if (selected != episodes.end())
            return seasonOf(*selected);
    }
    const auto episode = continueEpisode(episodes, progress);
    if (!episode)
        return std::nullopt;
    return seasonOf(*episode);
}
