#include "data/m3u_catalog.h"

#include "data/m3u_parser.h"

#include <QHash>
#include <QSet>
#include <unordered_map>

namespace {

// The URL without its fragment and query.
QStringView baseUrl(QStringView url)
{
    if (const auto hash = url.indexOf(u'#'); hash >= 0)
        url = url.left(hash);
    if (const auto query = url.indexOf(u'?'); query >= 0)
        url = url.left(query);
    return url;
}

// A library's group names without repeats, in first-seen order. Neighbouring entries usually
// share their group, which is checked first.
class GroupList {
public:
    void add(const QString& group)
    {
        if (group.isSharedWith(last_) || group == last_)
            return;
        last_ = group;
        if (!seen_.contains(group)) {
            seen_.insert(group);
            names_.append(group);
        }
    }
    QStringList take() { return std::move(names_); }

private:
    QStringList names_;
    QSet<QString> seen_;
    QString last_;
};

// One text per distinct extension, shared by every entry that has it: a playlist names only a few.
class Extensions {
public:
    const QString& of(QStringView url, M3uKind kind)
    {
        const QStringView written = writtenPathExtension(url);
        if (written.isEmpty())
            return kind == M3uKind::live ? ts_ : mp4_;
        for (const auto& [as, lower] : known_)
            if (as == written)
                return lower;
        if (known_.size() == 16)
            known_.erase(known_.begin());
        known_.emplace_back(written.toString(), written.toString().toLower()); // ASCII letters and digits
        return known_.back().second;
    }

private:
    const QString ts_ = QStringLiteral("ts");
    const QString mp4_ = QStringLiteral("mp4");
    std::vector<std::pair<QString, QString>> known_; // as written → lower case
};

struct ViewHash {
    size_t operator()(QStringView text) const { return qHash(text); }
};

// The text each entry's id is the hash of: its base URL when no other entry shares it, else the
// full URL. A title keeps its id when only a token in its query changes, while entries that differ
// only in the query still get distinct ids.
std::vector<QStringView> idSources(const M3uList& list)
{
    std::vector<QStringView> bases;
    bases.reserve(list.entries.size());
    for (const auto& entry : list.entries)
        bases.push_back(baseUrl(entry.url));
    // An entry without query or fragment has its base as its URL either way: only bases of the
    // others need counting, and most provider playlists have none.
    std::unordered_map<QStringView, int, ViewHash> shared;
    for (size_t i = 0; i < bases.size(); ++i)
        if (bases[i].size() != list.entries[i].url.size())
            shared.emplace(bases[i], 0);
    if (!shared.empty())
        for (const QStringView base : bases)
            if (auto found = shared.find(base); found != shared.end())
                ++found->second;
    for (size_t i = 0; i < bases.size(); ++i) {
        const QString& url = list.entries[i].url;
        if (bases[i].size() != url.size() && shared.find(bases[i])->second > 1)
            bases[i] = url;
    }
    return bases;
}

} // namespace

M3uCatalog M3uCatalog::build(const M3uList& list)
{
    const std::vector<QStringView> sources = idSources(list);
    M3uCatalog catalog;
    std::array<GroupList, 3> groups;
    auto& seriesList = catalog.entries_[size_t(Library::SERIES)];
    std::vector<std::vector<M3uEpisode>> episodes; // by index in seriesList
    QHash<QString, size_t> seriesByKey;           // group + "\n" + lower-case name → index
    const M3uEntry* lastEpisode = nullptr;
    size_t lastSeries = 0;
    catalog.snapshot_.streams.reserve(qsizetype(list.entries.size()));
    Extensions extensions;

    for (size_t i = 0; i < list.entries.size(); ++i) {
        const M3uEntry& entry = list.entries[i];
        const QString id = m3uHash(sources[i]);
        QString& stream = catalog.snapshot_.streams[id]; // one lookup; a stream URL is never empty
        if (!stream.isEmpty())
            continue; // a duplicate
        stream = entry.url;
        const QString& extension = extensions.of(entry.url, entry.kind);

        if (entry.kind == M3uKind::episode) {
            const QString seriesName = entry.series.value_or(QString());
            // Episodes of a show mostly follow each other.
            const bool sameAsLast = lastEpisode && lastEpisode->series == entry.series && lastEpisode->group == entry.group;
            if (!sameAsLast) {
                const QString key = entry.group + u'\n' + seriesName.toLower();
                auto found = seriesByKey.constFind(key);
                if (found == seriesByKey.constEnd()) {
                    seriesList.push_back(M3uCatalogEntry{m3uHash(QStringLiteral("series\n") + key), seriesName,
                                                         entry.group, entry.logo, std::nullopt, QString(),
                                                         ContentKind::SERIES});
                    episodes.emplace_back();
                    groups[size_t(Library::SERIES)].add(entry.group);
                    found = seriesByKey.insert(key, seriesList.size() - 1);
                }
                lastSeries = *found;
            }
            lastEpisode = &entry;
            M3uCatalogEntry& series = seriesList[lastSeries];
            if (!series.logo && entry.logo)
                series.logo = entry.logo;
            episodes[lastSeries].push_back(M3uEpisode{id, episodeName(entry.name).value_or(entry.name), entry.season,
                                                      entry.episode, extension, entry.logo});
            continue;
        }
        const Library library = entry.kind == M3uKind::live ? Library::LIVE : Library::MOVIES;
        const ContentKind kind = entry.kind == M3uKind::live ? ContentKind::LIVE : ContentKind::MOVIE;
        groups[size_t(library)].add(entry.group);
        catalog.entries_[size_t(library)].push_back(
            M3uCatalogEntry{id, entry.name, entry.group, entry.logo, entry.tvgId, extension, kind});
    }
    catalog.snapshot_.episodes.reserve(qsizetype(seriesList.size()));
    for (size_t i = 0; i < seriesList.size(); ++i)
        catalog.snapshot_.episodes.insert(seriesList[i].id, std::move(episodes[i]));
    for (size_t i = 0; i < groups.size(); ++i)
        catalog.groups_[i] = groups[i].take();
    catalog.snapshot_.guideUrls = list.guideUrls;
    return catalog;
}
