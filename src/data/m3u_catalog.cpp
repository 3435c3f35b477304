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

// A library's group names without repeats, in first-seen order.
class GroupList {
public:
    void add(const QString& group)
    {
        if (!seen_.contains(group)) {
            seen_.insert(group);
            names_.append(group);
        }
    }
    QStringList take() { return std::move(names_); }

private:
    QStringList names_;
    QSet<QString> seen_;
};

} // namespace

M3uCatalog M3uCatalog::build(const M3uList& list)
{
    // A title keeps its id when only a token in its query changes, while entries that differ only
    // in the query still get distinct ids.
    struct ViewHash {
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    std::unordered_map<QStringView, int, ViewHash> sharedBases;
    sharedBases.reserve(list.entries.size());
    for (const auto& entry : list.entries)
        ++sharedBases[baseUrl(entry.url)];

    M3uCatalog catalog;
    std::array<GroupList, 3> groups;
    QHash<QString, size_t> seriesByKey; // group + "\n" + lower-case name → index in SERIES
    catalog.snapshot_.streams.reserve(qsizetype(list.entries.size()));

    for (const auto& entry : list.entries) {
        const QStringView base = baseUrl(entry.url);
        const QString id = m3uHash(sharedBases[base] > 1 || base.size() == entry.url.size() ? entry.url : base.toString());
        QString& stream = catalog.snapshot_.streams[id]; // one lookup; a stream URL is never empty
        if (!stream.isEmpty())
            continue; // a duplicate
        stream = entry.url;
        const QString extension =
            pathExtension(entry.url).value_or(entry.kind == M3uKind::live ? QStringLiteral("ts") : QStringLiteral("mp4"));

        if (entry.kind == M3uKind::episode) {
            const QString seriesName = entry.series.value_or(QString());
            const QString key = entry.group + u'\n' + seriesName.toLower();
            auto& seriesList = catalog.entries_[size_t(Library::SERIES)];
            auto found = seriesByKey.constFind(key);
            if (found == seriesByKey.constEnd()) {
                const QString seriesId = m3uHash(QStringLiteral("series\n") + key);
                seriesList.push_back(M3uCatalogEntry{seriesId, seriesName, entry.group, entry.logo, std::nullopt,
                                                     QString(), ContentKind::SERIES});
                groups[size_t(Library::SERIES)].add(entry.group);
                catalog.snapshot_.episodes.insert(seriesId, {});
                found = seriesByKey.insert(key, seriesList.size() - 1);
            }
            M3uCatalogEntry& series = seriesList[*found];
            if (!series.logo && entry.logo)
                series.logo = entry.logo;
            catalog.snapshot_.episodes[series.id].push_back(M3uEpisode{
                id, episodeName(entry.name).value_or(entry.name), entry.season, entry.episode, extension, entry.logo});
            continue;
        }
        const Library library = entry.kind == M3uKind::live ? Library::LIVE : Library::MOVIES;
        const ContentKind kind = entry.kind == M3uKind::live ? ContentKind::LIVE : ContentKind::MOVIE;
        groups[size_t(library)].add(entry.group);
        catalog.entries_[size_t(library)].push_back(
            M3uCatalogEntry{id, entry.name, entry.group, entry.logo, entry.tvgId, extension, kind});
    }
    for (size_t i = 0; i < groups.size(); ++i)
        catalog.groups_[i] = groups[i].take();
    catalog.snapshot_.guideUrls = list.guideUrls;
    return catalog;
}
