#include "data/m3u/m3u_catalog.h"

#include "data/m3u/m3u_parser.h"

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

bool sameText(const QString& a, const QString& b) { return a.isSharedWith(b) || a == b; }

// A library's group names without repeats, in first-seen order. Neighbouring entries usually
// share their group, which is checked first.
class GroupList {
public:
    void add(const QString& group)
    {
        if (last_ && sameText(group, *last_))
            return;
        last_ = group;
        // The parser keeps one shared text per group name: a text met before is known by its address
        // without hashing its content.
        const auto known = knownTexts_.constFind(group.constData());
        if (known != knownTexts_.constEnd() && *known == group.size())
            return;
        if (!seen_.contains(group)) {
            seen_.insert(group);
            names_.append(group);
        }
        knownTexts_.insert(group.constData(), group.size());
        held_.push_back(group); // keeps the address from being reused for another text
    }
    QStringList take() { return std::move(names_); }

private:
    QStringList names_;
    QSet<QString> seen_;
    std::optional<QString> last_; // none before the first
    QHash<const QChar*, qsizetype> knownTexts_;
    std::vector<QString> held_;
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

// Series by their key, group + "\n" + lower-case name. The key is put together in one reused buffer,
// and the lower-case name is kept while consecutive episodes name the same show.
class SeriesIndex {
public:
    std::optional<size_t> find(const QString& group, const QString& name)
    {
        if (!lowered_ || !sameText(name, name_)) {
            name_ = name;
            lowered_ = name.toLower();
        }
        key_.resize(0);
        key_.append(group).append(u'\n').append(*lowered_);
        const auto found = series_.find(QStringView(key_));
        if (found == series_.end())
            return std::nullopt;
        return found->second.second;
    }
    // The key of the last series looked up.
    const QString& key() const { return key_; }
    // Registers the last series looked up under `index`.
    void insert(size_t index)
    {
        QString owned(key_.constData(), key_.size());
        const QStringView view = owned; // stays valid: the text moves into the map with its index
        series_.emplace(view, std::pair(std::move(owned), index));
    }

private:
    QString name_, key_;
    std::optional<QString> lowered_;
    std::unordered_map<QStringView, std::pair<QString, size_t>, ViewHash> series_;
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
    SeriesIndex seriesIndex;
    QString lastSeriesName, lastSeriesGroup;
    std::optional<size_t> lastSeries;
    catalog.snapshot_.streams.reserve(qsizetype(list.entries.size()));
    Extensions extensions;
    // Room for every title at once: growing would copy the titles and touch fresh pages each time.
    std::array<size_t, 3> counts{};
    for (const auto& entry : list.entries)
        ++counts[size_t(entry.kind)];
    catalog.entries_[size_t(Library::LIVE)].reserve(counts[size_t(M3uKind::live)]);
    catalog.entries_[size_t(Library::MOVIES)].reserve(counts[size_t(M3uKind::movie)]);

    for (size_t i = 0; i < list.entries.size(); ++i) {
        const M3uEntry& entry = list.entries[i];
        const QString id = m3uHash(sources[i]);
        QString& stream = catalog.snapshot_.streams[id]; // one lookup; a stream URL is never empty
        if (!stream.isEmpty())
            continue; // a duplicate
        stream = entry.url;
        const QString& extension = extensions.of(stream, entry.kind);

        if (entry.kind == M3uKind::episode) {
            static const QString noSeries;
            const QString& seriesName = entry.series ? *entry.series : noSeries;
            // Episodes of a show mostly follow each other.
            if (!lastSeries || !sameText(seriesName, lastSeriesName) || !sameText(entry.group, lastSeriesGroup)) {
                lastSeries = seriesIndex.find(entry.group, seriesName);
                if (!lastSeries) {
                    lastSeries = seriesList.size();
                    seriesIndex.insert(*lastSeries);
                    seriesList.push_back(M3uCatalogEntry{m3uHash(QStringLiteral("series\n") + seriesIndex.key()),
                                                         seriesName, entry.group, entry.logo, std::nullopt, QString(),
                                                         ContentKind::SERIES});
                    episodes.emplace_back();
                    groups[size_t(Library::SERIES)].add(entry.group);
                }
                lastSeriesName = seriesName;
                lastSeriesGroup = entry.group;
            }
            M3uCatalogEntry& series = seriesList[*lastSeries];
            if (!series.logo && entry.logo)
                series.logo = entry.logo;
            std::optional<QString> title = episodeName(entry.name);
            episodes[*lastSeries].push_back(M3uEpisode{id, title ? std::move(*title) : entry.name, entry.season,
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
