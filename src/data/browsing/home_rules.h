#pragma once

// Pure rules of the home and series views: channel line-ups, entries hidden while a removal
// can be undone, which episode "continue" plays and which season a series opens on.

#include "core/models.h"

#include <QStringList>
#include <vector>

enum class HomeRow { continueWatching, favorites, recent };

// A removal from a home row, kept while its undo is offered.
struct PendingHomeRemoval {
    QString profileId;
    HomeRow row = HomeRow::recent;
    CatalogItem item;
    bool operator==(const PendingHomeRemoval&) const = default;
};

class HomeRules {
public:
    // The live channels of the opened item's playlist that "next" and "previous" switch
    // through: those in the favorites row when it holds the item, else those in the recent row.
    static QStringList lineup(const CatalogItem& item, const std::vector<CatalogItem>& favorites,
                              const std::vector<CatalogItem>& recent);
    // The row's items without those pending removal. Removing from continue-watching or recent
    // forgets the progress, so either hides the item in both of those rows.
    static std::vector<CatalogItem> visible(const std::vector<CatalogItem>& items, HomeRow row,
                                            const std::vector<PendingHomeRemoval>& removals);
};

class SeriesRules {
public:
    // Episodes in series order: the episode of the latest progress, or after a finished one the
    // next unfinished episode.
    static std::optional<CatalogItem> continueEpisode(const std::vector<CatalogItem>& episodes,
                                                      const std::vector<PlaybackProgress>& progress);
    // None when there is no season choice to show (one season or none).
    static std::optional<int> openingSeason(const std::vector<CatalogItem>& episodes,
                                            const std::vector<PlaybackProgress>& progress,
                                            const std::optional<QString>& selectedEpisodeId);
};
