// The catalog and its rows are built with shortcuts (shared texts found by address, reused keys). This compares them with a plain reading of the
// rules over many generated playlists full of duplicates, shared base URLs, groups and shows that
// differ only in letter case, non-Latin and malformed text.

#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_parser.h"
#include "data/storage/rows.h"
#include "data/browsing/sorting.h"
#include "data/providers/xtream_client.h"
#include "data/providers/xtream_urls.h"

#include <QHash>
#include <gtest/gtest.h>
#include <random>

namespace {

// Expected result of the catalog rules: groups and entries per library, indexed by
// size_t(Library), the URL of each stream id, and the episodes of each series id.
struct Plain {
    std::array<QStringList, 3> groups;
    std::array<std::vector<M3uCatalogEntry>, 3> entries;
    QHash<QString, QString> streams;
    QHash<QString, std::vector<M3uEpisode>> episodes;
};

QString baseOf(QString url)
{
    if (const auto hash = url.indexOf(u'#'); hash >= 0)
        url.truncate(hash);
    if (const auto query = url.indexOf(u'?'); query >= 0)
        url.truncate(query);
    return url;
}

Plain plainCatalog(const M3uList& list)
{
    Plain plain;
    QHash<QString, int> sharing;
    // Counts entries per base URL first, because an entry's id depends on whether any other entry
    // shares its base.
    for (const auto& entry : list.entries)
        ++sharing[baseOf(entry.url)];
    QHash<QString, size_t> seriesByKey;
    // Keeps first-seen order per library; contains compares case-sensitively, so Drama and drama
    // become separate groups.
    const auto addGroup = [&](Library library, const QString& group) {
        if (!plain.groups[size_t(library)].contains(group))
            plain.groups[size_t(library)].append(group);
    };
    for (const auto& entry : list.entries) {
        const QString base = baseOf(entry.url);
        const QString id = m3uHash(sharing.value(base) > 1 ? entry.url : base);
        // A repeated id keeps the first entry and skips the later one entirely, group included.
        if (plain.streams.contains(id))
            continue;
        plain.streams.insert(id, entry.url);
        // When the URL path has no extension, live defaults to ts and everything else to mp4.
        const QString extension =
            pathExtension(entry.url).value_or(entry.kind == M3uKind::live ? QStringLiteral("ts") : QStringLiteral("mp4"));
        if (entry.kind == M3uKind::episode) {
            // Shows are matched by group plus lower-cased show name, so DARK and Dark in one group
            // form one series named as the first of them was written.
            const QString key = entry.group + u'\n' + entry.series->toLower();
            auto& seriesList = plain.entries[size_t(Library::SERIES)];
            if (!seriesByKey.contains(key)) {
                seriesByKey.insert(key, seriesList.size());
                seriesList.push_back(M3uCatalogEntry{m3uHash(QStringLiteral("series\n") + key), *entry.series,
                                                     entry.group, entry.logo, std::nullopt, QString(),
                                                     ContentKind::SERIES});
                plain.episodes.insert(seriesList.back().id, {});
                addGroup(Library::SERIES, entry.group);
            }
            M3uCatalogEntry& series = seriesList[seriesByKey.value(key)];
            // A series takes the logo of its first episode that has one.
            if (!series.logo && entry.logo)
                series.logo = entry.logo;
            // An episode falls back to the full entry name when episodeName finds none.
            plain.episodes[series.id].push_back(M3uEpisode{id, episodeName(entry.name).value_or(entry.name), entry.season,
                                                           entry.episode, extension, entry.logo});
            continue;
        }
        const Library library = entry.kind == M3uKind::live ? Library::LIVE : Library::MOVIES;
        addGroup(library, entry.group);
        plain.entries[size_t(library)].push_back(M3uCatalogEntry{
            id, entry.name, entry.group, entry.logo, entry.tvgId, extension,
            entry.kind == M3uKind::live ? ContentKind::LIVE : ContentKind::MOVIE});
    }
    return plain;
}

LibrarySnapshot plainRows(const Plain& plain, const QString& playlistId, Library library)
{
    // Category ids hash the group text, with a fixed uncategorized id for the empty group, whose
    // row is named Uncategorized.
    const auto categoryId = [&](const QString& group) {
        return playlistId + u':' + name(library) + QStringLiteral(":category:")
            + (group.isEmpty() ? QStringLiteral("uncategorized") : m3uHash(QStringLiteral("group\n") + group));
    };
    LibrarySnapshot rows;
    const QStringList& groups = plain.groups[size_t(library)];
    for (qsizetype i = 0; i < groups.size(); ++i)
        rows.categories.push_back(CategoryRow{categoryId(groups[i]), playlistId,
                                              groups[i].isEmpty() ? QStringLiteral("Uncategorized") : groups[i], library, i});
    const auto& entries = plain.entries[size_t(library)];
    for (size_t i = 0; i < entries.size(); ++i) {
        const M3uCatalogEntry& entry = entries[i];
        ItemRow row;
        row.id = catalogId(playlistId, entry.kind, entry.id);
        row.playlistId = playlistId;
        row.categoryId = categoryId(entry.group);
        row.library = library;
        row.remoteId = entry.id;
        row.kind = entry.kind;
        row.title = entry.name;
        row.artworkUrl = XtreamUrls::publicArtwork(entry.logo);
        // Series rows always get mp4, whatever their episodes use.
        row.extension = entry.kind == ContentKind::SERIES ? QStringLiteral("mp4") : entry.extension;
        // Items keep the order in which their entries were first met.
        row.sortOrder = qint64(i);
        // Only live rows carry the guide channel id; other libraries get a year read from the
        // title.
        if (library == Library::LIVE)
            row.epgChannelId = entry.tvgId;
        else
            row.year = SortRules::year(QString(), QString(), entry.name);
        rows.items.push_back(row);
    }
    return rows;
}

QString pick(std::mt19937& random, const QStringList& choices) { return choices[int(random() % choices.size())]; }

// A provider-like playlist: few distinct URLs, groups and shows, so that repeats are common.
QString playlist(std::mt19937& random)
{
    const QStringList urls = {"http://h/movie/1.mp4", "http://h/movie/1.MP4", "http://h/series/2.mkv",
                              "http://h/series/3.MKV", "http://h/live/4", "http://h/live/5.ts", "http://H/x/6.Mp4",
                              "https://h:8443/series/7.avi", "http://h/x/8", "http://h/x/9.mp4.", "http://h/x/a.b/c"};
    const QStringList suffixes = {"", "", "?token=1", "?token=2", "#t", "?a=1#b"};
    const QStringList types = {"", "", "movie", "series", "live", "VOD"};
    // Lone surrogates: texts that are not valid UTF-16 still hash and compare.
    const QString lone = QString::fromUtf16(u"Lone \xD800");
    const QStringList groups = {"", "", "Drama", "drama", "DRAMA", "Сериалы", "VOD | Action", "Kids",
                                QString::fromUtf16(u"\xDC00 Grp")};
    const QStringList logos = {"", "", "http://l/a.png", "http://l/b.png?token=x", "http://l/c.png"};
    const QStringList names = {"Dark S01E02",      "DARK S01E03",       "dark s1e1 Pilot", "Тёмные S02E01",
                               "тёмные S02E02",    "Film (1999)",       "Film - 2015",     "Фильм (2020)",
                               "Film [2001) (19",  "|EN| Show 1x05",    "Show - Episode 3", lone + " S01E01",
                               lone + " s01e02", "Ψ S03E04 Τέλος", "News", "",       "S01E01"};
    QString text = QStringLiteral("#EXTM3U\n");
    // Each playlist has 1 to 40 entries.
    const int count = 1 + int(random() % 40);
    for (int i = 0; i < count; ++i) {
        QString attributes;
        if (const QString type = pick(random, types); !type.isEmpty())
            attributes += QStringLiteral(" tvg-type=\"%1\"").arg(type);
        if (const QString group = pick(random, groups); !group.isEmpty())
            attributes += QStringLiteral(" group-title=\"%1\"").arg(group);
        if (const QString logo = pick(random, logos); !logo.isEmpty())
            attributes += QStringLiteral(" tvg-logo=\"%1\"").arg(logo);
        // About one entry in three gets a tvg-id from ch0 to ch2.
        if (random() % 3 == 0)
            attributes += QStringLiteral(" tvg-id=\"ch%1\"").arg(random() % 3);
        text += QStringLiteral("#EXTINF:-1%1,%2\n%3%4\n")
                    .arg(attributes, pick(random, names), pick(random, urls), pick(random, suffixes));
    }
    return text;
}

// The same list with every text in its own memory: nothing is found by address.
M3uList unshared(const M3uList& list)
{
    // Copies the characters into new storage while keeping a null text null, so the catalog sees
    // the same values but can find nothing shared by address.
    const auto own = [](const QString& text) { return text.isNull() ? QString() : QString(text.constData(), text.size()); };
    const auto ownOptional = [&](const std::optional<QString>& text) {
        return text ? std::optional<QString>(own(*text)) : std::nullopt;
    };
    M3uList copy;
    for (const auto& entry : list.entries)
        copy.entries.push_back(M3uEntry{own(entry.name), own(entry.url), own(entry.group), ownOptional(entry.logo),
                                        ownOptional(entry.tvgId), entry.kind, ownOptional(entry.series), entry.season,
                                        entry.episode});
    copy.guideUrls = list.guideUrls;
    return copy;
}

void expectSame(const M3uCatalog& catalog, const Plain& plain, const std::string& context)
{
    const QString playlistId = QStringLiteral("p1");
    for (const Library library : {Library::LIVE, Library::MOVIES, Library::SERIES}) {
        // An ASSERT here returns only from this helper; context carries the playlist text, so a
        // failure shows the input that caused it.
        ASSERT_EQ(catalog.groups(library), plain.groups[size_t(library)]) << context;
        ASSERT_EQ(catalog.entries(library), plain.entries[size_t(library)]) << context;
        const LibrarySnapshot rows = catalog.library(playlistId, library);
        const LibrarySnapshot expected = plainRows(plain, playlistId, library);
        ASSERT_EQ(rows.categories, expected.categories) << context;
        ASSERT_EQ(rows.items, expected.items) << context;
    }
    ASSERT_EQ(catalog.snapshot().streams, plain.streams) << context;
    ASSERT_EQ(catalog.snapshot().episodes, plain.episodes) << context;
}

} // namespace

TEST(M3uCatalogRules, AgreeWithAPlainReading)
{
    // A fixed seed makes every run generate the same 1500 playlists.
    std::mt19937 random(11);
    for (int round = 0; round < 1500; ++round) {
        const QString text = playlist(random);
        const M3uList parsed = parseM3u(text);
        const Plain plain = plainCatalog(parsed);
        const std::string context = text.toStdString();
        expectSame(M3uCatalog::build(parsed), plain, context);
        // The same parse is built again from copies with no shared storage and must give identical
        // results.
        expectSame(M3uCatalog::build(unshared(parsed)), plain, context + " (texts not shared)");
    }
}

TEST(M3uCatalogRules, AFirstTitleWithoutAGroupKeepsItsCategory)
{
    // The first title has no group, so the empty group comes first among the live groups.
    const M3uCatalog catalog = M3uCatalog::build(parseM3u(QStringLiteral(
        "#EXTINF:-1,One\nhttp://h/live/1\n#EXTINF:-1 group-title=\"News\",Two\nhttp://h/live/2\n")));
    EXPECT_EQ(catalog.groups(Library::LIVE), QStringList({"", "News"}));
    const LibrarySnapshot rows = catalog.library(QStringLiteral("p1"), Library::LIVE);
    ASSERT_EQ(rows.categories.size(), 2u);
    EXPECT_EQ(rows.categories[0].name, QStringLiteral("Uncategorized"));
    EXPECT_EQ(rows.items[0].categoryId, rows.categories[0].id) << "every title's category is among the rows";
}
