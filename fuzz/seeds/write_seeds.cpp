// olva-fuzz-seeds DIRECTORY: the seed corpus of every fuzz target, from the catalog, guide and
// playlist generators and the project's own writers (snapshots, logins, sync rows).

#include "seeds.h"

#include "../../bench/xmltv_guide_generator.h"
#include "core/models.h"
#include "data/crypto/credentials_json.h"
#include "data/m3u/m3u_parser.h"
#include "data/m3u/m3u_snapshot.h"
#include "data/sync/sync_wire.h"
#include "support/fake/catalog_generator.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <zlib.h>

namespace {

constexpr qint64 guideNowMs = 1700000000000; // the moment the XMLTV target reads at

// Builds control bytes from small ints, each truncated to a char, e.g. bytes({3, 0xFF}) gives the
// two bytes 0x03 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Compresses in one deflate call at the fastest level; windowBits 15 + 16 asks zlib for a gzip
// header and trailer instead of a zlib wrapper.
QByteArray gzipped(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus 32 spare bytes sizes the buffer so one Z_FINISH call can hold the whole
    // output, and truncate then cuts it to the bytes actually written.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A catalog kept small so seeds stay short: four channels, four movies, two series of two seasons
// with two episodes each, and a guide from two hours back to three ahead.
CatalogSize small()
{
    CatalogSize size;
    size.channels = 4;
    size.movies = 4;
    size.series = 2;
    size.seasons = 2;
    size.episodesPerSeason = 2;
    size.categories = 2;
    size.guideHoursBack = 2;
    size.guideHoursAhead = 3;
    return size;
}

// A playlist with series episodes, guide URLs, groups and the attribute forms providers write.
QByteArray playlistWithSeries(const CatalogGenerator& catalog)
{
    // The header names two guide URLs, one in the url-tvg form and one in the x-tvg-url form.
    QString text = QStringLiteral("#EXTM3U url-tvg=\"http://epg.example.com/guide.xml.gz\" x-tvg-url=\"http://epg.example.com/b.xml\"\n");
    // Two series of two episodes each, with the episode zero-padded to two digits, e.g. episode 1
    // gives "S01 E01" in the name and a URL ending in the series id followed by "01.mkv".
    for (int i = 0; i < 2; ++i)
        for (int episode = 1; episode <= 2; ++episode)
            text += QStringLiteral("#EXTINF:-1 tvg-id=\"\" tvg-name=\"%1 S01 E%2\" tvg-logo=\"http://img.example.com/%3.jpg\" "
                                   "group-title=\"Series | EN\",%1 S01 E%2\nhttp://line.example.com:8080/series/u/p/%3%2.mkv\n")
                        .arg(catalog.seriesName(i))
                        .arg(episode, 2, 10, QLatin1Char('0'))
                        .arg(CatalogGenerator::seriesId(i));
    // One movie entry gives its type as an attribute and its group on a separate #EXTGRP line
    // instead of group-title.
    text += QStringLiteral("#EXTINF:-1 type=\"movie\",%1 (2019)\n#EXTGRP:Films\nhttp://line.example.com/movie/u/p/9.mp4\n")
                .arg(catalog.movieName(0));
    return text.toUtf8();
}

// Numbers entries from 1 in playlist order and uses that number as the remote id; every entry gets
// a stream, and only episodes with a series name are also listed under that series, their
// extension fixed as mkv.
M3uSnapshot snapshotOf(const M3uList& list)
{
    M3uSnapshot snapshot;
    int id = 0;
    for (const auto& entry : list.entries) {
        const QString remote = QString::number(++id);
        if (entry.kind == M3uKind::episode && entry.series) {
            snapshot.episodes[*entry.series].push_back(
                M3uEpisode{remote, entry.name, entry.season, entry.episode, QStringLiteral("mkv"), entry.logo});
        }
        snapshot.streams.insert(remote, entry.url);
    }
    snapshot.guideUrls = list.guideUrls;
    return snapshot;
}

void writeCatalogSeeds(const SeedWriter& seeds)
{
    const CatalogGenerator catalog(small());
    const QByteArray m3u = catalog.m3u(QStringLiteral("http://line.example.com:8080"), QStringLiteral("user"),
                                       QStringLiteral("pass"));
    const QByteArray series = playlistWithSeries(catalog);
    // The same catalog playlist under three first control bytes, 0, 7 and 200, each with second
    // byte 0.
    for (int cuts : {0, 7, 200})
        seeds.write(QStringLiteral("m3u_parser_fuzz"), QStringLiteral("catalog-%1").arg(cuts), bytes({cuts, 0}), m3u);
    seeds.write(QStringLiteral("m3u_parser_fuzz"), QStringLiteral("series"), bytes({3, 0}), series);
    // The series playlist cut to its first 200 bytes, paired with 0xFF as the second control byte.
    seeds.write(QStringLiteral("m3u_parser_fuzz"), QStringLiteral("past-the-line-limit"), bytes({3, 0xFF}), series.left(200));

    // Each #EXTINF line of both playlists becomes an attribute seed without control bytes and
    // without its 8-character "#EXTINF:" prefix; naming files by the line's hash in hex lets
    // identical lines share one file.
    for (const QByteArray& playlist : {m3u, series})
        for (const QByteArray& line : playlist.split('\n'))
            if (line.startsWith("#EXTINF:"))
                seeds.write(QStringLiteral("m3u_attributes_fuzz"), QString::number(qHash(line), 16), {}, line.sliced(8));

    // Channel and movie names, then four episode-name styles per series, e.g. for i = 0 "S01E03",
    // a "Season 1 Episode 12" title with a year and tags, "2x05" and "Ep. 7".
    QStringList names;
    for (int i = 0; i < 4; ++i)
        names << catalog.channelName(i) << catalog.movieName(i);
    for (int i = 0; i < 2; ++i)
        names << catalog.seriesName(i) + QStringLiteral(" S0%1E0%2").arg(i + 1).arg(i + 3)
              << QStringLiteral("|EN| %1 - Season %2 Episode %3 - The End [1999] HD").arg(catalog.seriesName(i)).arg(i + 1).arg(12)
              << catalog.seriesName(i) + QStringLiteral(" 2x05") << catalog.seriesName(i) + QStringLiteral(" - Ep. 7");
    // The first control byte alternates 0 and 1 by position, so neighbouring names differ in bit
    // 0.
    for (int i = 0; i < names.size(); ++i)
        seeds.write(QStringLiteral("m3u_rules_fuzz"), QStringLiteral("name-%1").arg(i), bytes({i % 2, 0}), names[i].toUtf8());

    // Two guides: the catalog's own XMLTV and one from the bench generator written into an
    // in-memory buffer, both built at guideNowMs.
    const QByteArray guide = catalog.xmltv(guideNowMs);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    writeXmlTvGuide(written, XmlTvGuideShape{.channels = 3, .days = 1, .programmeMinutes = 240, .descriptionWords = 4},
                    guideNowMs);
    const QByteArray benchGuide = written.data();
    // Four modes for each guide, with the first byte derived from the mode, e.g. mode 2 gives
    // control bytes 22, 2 for the catalog guide and 10, 2 for the bench guide.
    for (int mode = 0; mode < 4; ++mode) {
        seeds.write(QStringLiteral("xmltv_fuzz"), QStringLiteral("catalog-%1").arg(mode), bytes({mode * 11, mode}), guide);
        seeds.write(QStringLiteral("xmltv_fuzz"), QStringLiteral("bench-%1").arg(mode), bytes({mode * 5, mode}), benchGuide);
    }
    // A gzip-compressed copy of the catalog guide, under mode byte 3.
    seeds.write(QStringLiteral("xmltv_fuzz"), QStringLiteral("gzip-sent"), bytes({9, 3}), gzipped(guide));
    // The plain catalog guide under the mode byte 0xFF.
    seeds.write(QStringLiteral("xmltv_fuzz"), QStringLiteral("past-the-limit"), bytes({0, 0xFF}), guide);

    // A login reply written by hand, with most numeric fields given as strings.
    const QByteArray account = R"({"user_info":{"username":"user","password":"pass","auth":1,"status":"Active",)"
                               R"("exp_date":"1893456000","max_connections":"1"},"server_info":{"url":"line.example.com","port":"8080"}})";
    seeds.write(QStringLiteral("xtream_json_fuzz"), QStringLiteral("account"), bytes({0}), account);
    // For the first three libraries, category seeds take control bytes 1 to 3 and title seeds 4 to
    // 6 in library order, e.g. i = 2 gives 3 and 6.
    for (int i = 0; i < 3; ++i) {
        const Library library = allLibraries[size_t(i)];
        seeds.write(QStringLiteral("xtream_json_fuzz"), QStringLiteral("categories-%1").arg(i), bytes({1 + i}), catalog.categories(library));
        seeds.write(QStringLiteral("xtream_json_fuzz"), QStringLiteral("titles-%1").arg(i), bytes({4 + i}), catalog.streams(library));
    }
    seeds.write(QStringLiteral("xtream_json_fuzz"), QStringLiteral("vod-info"), bytes({7}), catalog.vodInfo(CatalogGenerator::movieId(1)));
    seeds.write(QStringLiteral("xtream_json_fuzz"), QStringLiteral("series-info"), bytes({8}),
                catalog.seriesInfo(CatalogGenerator::seriesId(1)));
    // Pairs the series-info control byte 8 with the vodInfo body for id 1 instead of a series
    // body.
    seeds.write(QStringLiteral("xtream_json_fuzz"), QStringLiteral("unknown-info"), bytes({8}), catalog.vodInfo(1));

    // Snapshots come from parsing the generated playlists, so they hold what the parser kept; the
    // default snapshot gives the smallest encoding.
    const M3uSnapshot snapshot = snapshotOf(parseM3u(QString::fromUtf8(series)));
    const M3uSnapshot channels = snapshotOf(parseM3u(QString::fromUtf8(m3u)));
    seeds.write(QStringLiteral("m3u_snapshot_fuzz"), QStringLiteral("series"), {}, snapshot.encodeUtf8());
    seeds.write(QStringLiteral("m3u_snapshot_fuzz"), QStringLiteral("channels"), {}, channels.encodeUtf8());
    seeds.write(QStringLiteral("m3u_snapshot_fuzz"), QStringLiteral("empty"), {}, M3uSnapshot{}.encodeUtf8());

    // Three logins: a plain one, one with non-ASCII letters, quotes, control characters and
    // U+2028, and one with an empty username and the first 300 bytes of the playlist as password.
    const Credentials logins[] = {{QStringLiteral("user"), QStringLiteral("pass")},
                                  {QStringLiteral("ünïcødé \"quoted\""), QStringLiteral("line\nbreak\\ \t\u0001 \u2028")},
                                  {QString(), QString::fromUtf8(m3u.left(300))}};
    int login = 0;
    for (const auto& credentials : logins) {
        // Read seeds carry the credentials JSON under control byte 0; write seeds carry username
        // and password joined, under an odd byte, e.g. login 1 gets 1 + 2 * 3 = 7.
        seeds.write(QStringLiteral("credentials_json_fuzz"), QStringLiteral("read-%1").arg(login), bytes({0}), credentialsJson(credentials));
        seeds.write(QStringLiteral("credentials_json_fuzz"), QStringLiteral("write-%1").arg(login), bytes({1 + 2 * (login + 2)}),
                    (credentials.username + credentials.password).toUtf8());
        ++login;
    }
    // The encoded series snapshot placed as a UTF-8 password inside a login JSON.
    seeds.write(QStringLiteral("credentials_json_fuzz"), QStringLiteral("snapshot"), bytes({0}),
                loginJsonWithUtf8Password(snapshot.encodeUtf8()));

    // Hand-written forms covering scheme and host case, user info with a port, a query and
    // fragment, IPv6, punycode, zero-padded octets, percent escapes and a three-part IPv4 address.
    QStringList urls = {QStringLiteral("http://line.example.com:8080"), QStringLiteral("line.example.com/"),
                        QStringLiteral("HTTPS://User:Pw@Line.Example.COM:443/path/?x=1#f"),
                        QStringLiteral("http://line.example.com/get.php?username=u&password=p&type=m3u_plus&output=ts"),
                        QStringLiteral("http://[::1]:8080/player_api.php"), QStringLiteral("http://xn--bcher-kva.example/"),
                        QStringLiteral("http://192.168.001.1/a%20b/c.m3u8"), QStringLiteral("http://1.2.3/")};
    // Every entry URL and logo from both parsed playlists is added, an absent logo as an empty
    // string; removeDuplicates keeps the first of each repeat, so numbering follows first
    // appearance.
    for (const M3uList& list : {parseM3u(QString::fromUtf8(m3u)), parseM3u(QString::fromUtf8(series))})
        for (const auto& entry : list.entries)
            urls << entry.url << entry.logo.value_or(QString());
    urls.removeDuplicates();
    // Control bytes 0 to 5 cover each pairing of bit 0 with mode / 2 % 3 once, the two values the
    // URL target reads from that byte.
    for (int i = 0; i < urls.size(); ++i)
        seeds.write(QStringLiteral("url_fuzz"), QStringLiteral("url-%1").arg(i), bytes({i % 6}), urls[i].toUtf8());
}

void writeSyncSeeds(const SeedWriter& seeds)
{
    // One account change set with a live and a removed profile, one playlist and settings,
    // followed by profile rows that reuse the account's verifier and ids.
    SyncWire::AccountChanges account;
    account.verifier = QStringLiteral("dmVyaWZpZXI=");
    account.profiles = {SyncWire::Profile{QStringLiteral("b1c2"), QStringLiteral("Ana"), 3, 1700000000000, false},
                        SyncWire::Profile::removed(QStringLiteral("d4e5"), 1700000000500)};
    account.playlists = {SyncWire::Playlist{QStringLiteral("f6"), QStringLiteral("ZnA="), QStringLiteral("AQID"), 1700000001000, false}};
    account.settings = SyncWire::Settings{QStringLiteral("f6"), 1700000002000};
    SyncWire::ProfileChanges profile;
    profile.verifier = account.verifier;
    profile.progress = {SyncWire::Progress{QStringLiteral("b1c2"), QStringLiteral("f6"), QStringLiteral("movie:9"), ContentKind::MOVIE,
                                 60000, 5400000, 1700000003000}};
    profile.favorites = {SyncWire::Favorite{QStringLiteral("b1c2"), QStringLiteral("f6"), QStringLiteral("series:7"), ContentKind::SERIES,
                                  1700000000000, 1700000004000, false}};
    profile.preferences = {SyncWire::ProfileData{QStringLiteral("b1c2"), QJsonObject{{QStringLiteral("language"), QStringLiteral("ar")}},
                                       1700000005000}};
    // The sorting and profileSettings rows are copies of the preferences rows.
    profile.sorting = profile.preferences;
    profile.profileSettings = profile.preferences;
    // The profile rows' members are inserted into the account object, so one page object carries
    // both, and a member name present in both takes the profile rows' value.
    QJsonObject page = account.toJson();
    const QJsonObject rows = profile.toJson();
    for (auto it = rows.begin(); it != rows.end(); ++it)
        page.insert(it.key(), it.value());
    // A cursor and a more flag complete the pull page.
    page.insert(QStringLiteral("cursor"), 41);
    page.insert(QStringLiteral("more"), true);
    seeds.write(QStringLiteral("sync_reply_fuzz"), QStringLiteral("page"), {}, QJsonDocument(page).toJson(QJsonDocument::Compact));
    // The same page wrapped in a one-element array, the other reply form the sync target unwraps.
    seeds.write(QStringLiteral("sync_reply_fuzz"), QStringLiteral("page-in-list"), {},
                QJsonDocument(QJsonArray{page}).toJson(QJsonDocument::Compact));
    // A push reply written by hand as two maps from one id to another.
    seeds.write(QStringLiteral("sync_reply_fuzz"), QStringLiteral("push-reply"), {},
                R"({"profiles":{"d4e5":"b1c2"},"playlists":{"f6":"a0"}})");
}

} // namespace

void SeedWriter::write(const QString& target, const QString& name, const QByteArray& control, const QByteArray& body) const
{
    // The target directory is created on every call; a failed open or a short write prints the
    // path and exits with status 1, so a partly written corpus never ends in success.
    QDir().mkpath(directory_ + u'/' + target);
    QFile file(directory_ + u'/' + target + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(control + body) != control.size() + body.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

int main(int argc, char** argv)
{
    // The application object must exist before the metadata seeds use QNetworkAccessManager and an
    // event loop.
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output directory, is accepted; anything else prints the usage and
    // returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: olva-fuzz-seeds DIRECTORY\n");
        return 2;
    }
    const SeedWriter seeds(QString::fromLocal8Bit(argv[1]));
    // Each writer fills its own target directories, so no writer depends on another's output.
    writeCatalogSeeds(seeds);
    writeSyncSeeds(seeds);
    writeMetadataSeeds(seeds);
    return 0;
}
