#pragma once

// One library's titles prepared for browsing while its snapshot lasts: the lower-cased titles, an
// index by id and the positions in each title order, each built at first use. Every keystroke then
// filters a list that is already in order instead of sorting again, and a query that extends the
// previous one filters the previous result only.

#include "data/browsing/browse_request.h"

#include <QHash>
#include <QStringMatcher>
#include <array>
#include <memory>

// Which titles of a view to keep, and in which order.
struct TitleSelection {
    TitleSort order = TitleSort::provider;
    std::optional<QString> categoryId;
    // Lower-cased; empty keeps every title.
    QString loweredQuery;
    // By position: the favorites among the titles, or none for no favorites filter.
    const std::vector<bool>* favorites = nullptr;
    // Give each kept title its 1-based position among the kept titles in provider order.
    bool numbered = false;
};

// Whether a lower-cased title contains a lower-cased query, the query prepared once.
class QueryMatcher {
public:
    explicit QueryMatcher(const QString& loweredQuery);
    bool matches(QStringView loweredTitle) const;

private:
    QString query_;
    QStringMatcher matcher_;
};

class TitleView {
public:
    explicit TitleView(TitleSnapshot titles);

    const TitleSnapshot& titles() const { return titles_; }
    // The lower-cased title at a position.
    QStringView lowered(quint32 position);
    // Position of each title by id.
    const QHash<QString, quint32>& index();
    BrowseResult::Positions ordered(TitleSort order);
    BrowseResult select(const TitleSelection& selection);

private:
    BrowseResult::Numbers numbersFor(const std::vector<quint32>& kept) const;

    struct LastFilter {
        TitleSort order;
        std::optional<QString> categoryId;
        QString loweredQuery;
        BrowseResult::Positions kept;
    };

    void lowerTitles();

    TitleSnapshot titles_;
    // every lowered title in one buffer, in provider order: scanning them reads memory in sequence
    QString lowered_;
    std::vector<quint32> loweredStart_;
    QHash<QString, quint32> index_;
    bool indexBuilt_ = false;
    std::array<BrowseResult::Positions, allTitleSorts.size()> orders_;
    std::optional<LastFilter> last_;
};

// The views of the libraries browsed most recently, each kept while its snapshot is current.
class TitleViews {
public:
    static constexpr std::size_t kept = 4;

    // The view over these titles; a new snapshot of the same library replaces the old view.
    TitleView& view(const QString& playlistId, Library library, const TitleSnapshot& titles);
    void clear() { entries_.clear(); }

private:
    struct Entry {
        QString key;
        std::unique_ptr<TitleView> view;
    };
    // most recently used first
    std::vector<Entry> entries_;
};
