/*
 * Exercises the M3U playlist parser through its public entry points: parseM3u on whole texts,
 * M3uParser fed in pieces with push and closed with finish, and the helpers splitExtInf,
 * scanM3uAttributes and m3uStreamHost. The tests check how each entry is classified as live, movie
 * or episode, which fields are read from #EXTINF and #EXTGRP lines, and how guide URLs are
 * gathered from headers. They also check that malformed, oversized or random input is dropped
 * without losing the entries around it. Two tests hold fast hand-written paths to a reference: a
 * regular expression for attributes, and parseHttpUrl for stream hosts.
 */
#include "data/m3u/m3u_attributes.h"
#include "data/m3u/m3u_parser.h"
#include "data/m3u/m3u_stream_url.h"
#include "data/providers/xtream_urls.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

namespace {

// Lets table-driven tests hold playlists as UTF-8 byte literals, including raw bytes such as a
// byte order mark.
M3uList parse(const char* text) { return parseM3u(QString::fromUtf8(text)); }

// Turns a kind into text so a failed EXPECT_STREQ prints a readable name; the "?" fallback covers
// a value outside the three listed enumerators.
const char* kindName(M3uKind kind)
{
    switch (kind) {
    case M3uKind::live: return "live";
    case M3uKind::movie: return "movie";
    case M3uKind::episode: return "episode";
    }
    return "?";
}

} // namespace

TEST(M3uParser, ClassifiesEntries)
{
    // One single-entry playlist with the kind, series, season and episode it should yield; rows
    // that are not episodes expect an empty series and zeros.
    struct Case {
        const char* playlist;
        const char* kind;
        const char* series;
        int season, episode;
    };
    // The rows show the precedence: an explicit tvg-type or type wins over the URL path, so a live
    // type on a /movie/ path stays live. tvg-type="" falls through to type. A season-and-episode
    // title makes an episode even on an upper-case /MOVIE/ path, and a bare "Episode 12" becomes
    // season 1, episode 12 only with a series hint.
    const Case cases[] = {
        {"#EXTINF:-1,BBC One\nhttp://h/live/u/p/1.ts", "live", "", 0, 0},
        {"#EXTINF:-1 tvg-type=\"live\",Cinema 24/7\nhttp://h/movie/u/p/1.mp4", "live", "", 0, 0},
        {"#EXTINF:-1,Dune (2021)\nhttp://h/movie/u/p/2.mkv", "movie", "", 0, 0},
        {"#EXTINF:-1 tvg-type=\"VOD\",Dune\nhttp://h/vod/2", "movie", "", 0, 0},
        {"#EXTINF:-1 type=\"movie\",Dune\nhttp://h/vod/2", "movie", "", 0, 0},
        {"#EXTINF:-1 tvg-type=\"\" type=\"movie\",Dune\nhttp://h/vod/2", "movie", "", 0, 0},
        {"#EXTINF:-1,Dark S01 E02\nhttp://h/series/u/p/3.mkv", "episode", "Dark", 1, 2},
        {"#EXTINF:-1,Dark S01 E02\nhttp://h/MOVIE/u/p/3.mkv", "episode", "Dark", 1, 2},
        {"#EXTINF:-1,Show - Episode 12\nhttp://h/series/u/p/4.mp4", "episode", "Show", 1, 12},
        // A bare episode number counts only with a series hint: the path, the type or the group.
        {"#EXTINF:-1,Show - Episode 12\nhttp://h/movie/u/p/4.mp4", "movie", "", 0, 0},
        {"#EXTINF:-1 group-title=\"TV Series\",Show - Episode 12\nhttp://h/movie/u/p/4.mp4", "episode", "Show", 1,
         12},
        {"#EXTINF:-1 tvg-type=\"movie\" group-title=\"Series\",Episode 7\nhttp://h/x/7.mp4", "movie", "", 0, 0},
        {"#EXTINF:-1 tvg-type=\"series\",Show E5\nhttp://h/x/5", "episode", "Show", 1, 5},
        // Untyped, outside the usual paths: a stream unless the URL names a video file.
        {"#EXTINF:-1,News 24\nhttp://h/stream/24", "live", "", 0, 0},
        {"#EXTINF:-1,Old Film\nhttp://h/files/old.avi", "movie", "", 0, 0},
        {"#EXTINF:-1,Show S02E03\nhttp://h/files/s2e3.mkv?t=1", "episode", "Show", 2, 3},
    };
    for (const auto& c : cases) {
        const M3uList list = parse(c.playlist);
        // ASSERT rather than EXPECT, because reading entries[0] below on an empty list would be
        // out of range.
        ASSERT_EQ(list.entries.size(), 1u) << c.playlist;
        const M3uEntry& entry = list.entries[0];
        EXPECT_STREQ(kindName(entry.kind), c.kind) << c.playlist;
        // An entry without a series compares as an empty string, the same as the empty series
        // expected in the rows that are not episodes.
        EXPECT_EQ(entry.series.value_or(QString()), QString::fromUtf8(c.series)) << c.playlist;
        EXPECT_EQ(entry.season, c.season) << c.playlist;
        EXPECT_EQ(entry.episode, c.episode) << c.playlist;
    }
}

TEST(M3uParser, UntypedVideoFilesFollowTheirHost)
{
    // The typed movie at TYPED.example comes after the untyped loop.mp4 at typed.example, yet the
    // loop is still live. So the host's status holds for the whole playlist, not only for later
    // lines, and hosts are compared without case. plain.example has no typed entry and keeps the
    // file-extension rule.
    const M3uList list = parse("#EXTM3U\n"
                               "#EXTINF:-1,Channel Loop\nhttp://typed.example/loop.mp4\n"
                               "#EXTINF:-1 tvg-type=\"movie\",Film\nhttp://TYPED.example/film\n"
                               "#EXTINF:-1,Old Film\nhttp://plain.example/old.mp4\n"
                               "#EXTINF:-1 group-title=\"Series\",Show - Episode 3\nhttp://plain.example/s3.mkv\n");
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[0].kind, M3uKind::live) << "its host served a typed movie";
    EXPECT_EQ(list.entries[2].kind, M3uKind::movie);
    EXPECT_EQ(list.entries[3].kind, M3uKind::episode);
    EXPECT_EQ(list.entries[3].series, QStringLiteral("Show"));
    EXPECT_EQ(list.entries[3].episode, 3);
}

TEST(M3uParser, ReadsEntryFields)
{
    // Covers several field rules. Attribute values and the URL line are trimmed, logo is a
    // fallback for tvg-logo, and an empty tvg-id reads as absent. When the title after the comma
    // is empty, the name comes from tvg-name. Failing that, it is the last path segment
    // percent-decoded as UTF-8, and failing that, the lowercased host without its port.
    const M3uList list = parse(
        "#EXTM3U\n"
        "#EXTINF:-1 tvg-id=\" bbc1.uk \" tvg-name=\"BBC One\" tvg-logo=\"http://l/bbc.png\" group-title=\" UK \",BBC One HD\n"
        "  http://h/live/u/p/1.ts  \n"
        "#EXTINF:-1 logo=\"http://l/x.png\" tvg-id=\"\",\n"
        "http://h/live/u/p/2.ts\n"
        "#EXTINF:-1 tvg-name=\"From Attribute\",\n"
        "http://h/live/u/p/3.ts\n"
        "#EXTINF:-1,\n"
        "http://h/vod/Caf%C3%A9%20Society.mp4\n"
        "#EXTINF:-1,\n"
        "http://h/vod/bad%E9.mp4\n"
        "#EXTINF:-1,\n"
        "http://Host.Example:8080/\n");
    ASSERT_EQ(list.entries.size(), 6u);
    const M3uEntry& bbc = list.entries[0];
    EXPECT_EQ(bbc.name, QStringLiteral("BBC One HD"));
    EXPECT_EQ(bbc.url, QStringLiteral("http://h/live/u/p/1.ts"));
    EXPECT_EQ(bbc.group, QStringLiteral("UK"));
    EXPECT_EQ(bbc.logo, QStringLiteral("http://l/bbc.png"));
    EXPECT_EQ(bbc.tvgId, QStringLiteral("bbc1.uk"));
    EXPECT_EQ(list.entries[1].logo, QStringLiteral("http://l/x.png"));
    EXPECT_EQ(list.entries[1].tvgId, std::nullopt);
    EXPECT_EQ(list.entries[1].name, QStringLiteral("2.ts"));
    EXPECT_EQ(list.entries[2].name, QStringLiteral("From Attribute"));
    EXPECT_EQ(list.entries[3].name, QStringLiteral("Café Society.mp4"));
    EXPECT_EQ(list.entries[4].name, QStringLiteral("bad%E9.mp4")) << "not UTF-8 once decoded: kept as written";
    EXPECT_EQ(list.entries[5].name, QStringLiteral("host.example"));
}

TEST(M3uParser, NamesAreCutTo300Characters)
{
    const QString title(1000, u'a');
    const M3uList list = parseM3u(QStringLiteral("#EXTINF:-1,%1\nhttp://h/live/1.ts\n").arg(title));
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].name, title.left(300));
}

TEST(M3uParser, SplitsExtInfAndReadsAttributes)
{
    struct Case {
        const char* line; // after "#EXTINF:"
        const char* title;
        // Expected name and value pairs in scan order; a name that appears twice is listed twice.
        std::vector<std::pair<const char*, const char*>> attributes;
    };
    // The title starts after the first comma outside quoted values, so commas inside values stay
    // with the attribute, and a title without a comma is empty. Spaces around = are allowed, and
    // names keep their case. An unquoted value and a quoted string without a name are skipped. A
    // comma right after a value ends the attributes, so b="y" lands in the title.
    const Case cases[] = {
        {R"(-1 tvg-id="a" group-title="News",CNN)", "CNN", {{"tvg-id", "a"}, {"group-title", "News"}}},
        {R"(-1 tvg-name="Smith, John" tvg-id="x",Smith, John)", "Smith, John", {{"tvg-name", "Smith, John"}, {"tvg-id", "x"}}},
        {R"(-1 tvg-logo="http://l/a.png?x=1&y=2" group-title="A=B",Title)", "Title",
         {{"tvg-logo", "http://l/a.png?x=1&y=2"}, {"group-title", "A=B"}}},
        {R"(-1 TVG-ID = "spaced" ,  Title  )", "Title", {{"TVG-ID", "spaced"}}},
        {R"(-1 tvg-id=unquoted group-title="G",Title)", "Title", {{"group-title", "G"}}},
        // Unbalanced quotes: split at the comma after the last quote, else at the last comma.
        {R"(-1 tvg-name="Broken, quote group-title="News",Broken Channel)", "Broken Channel", {{"tvg-name", "Broken, quote group-title="}}},
        {R"(-1 tvg-name="open, a, b)", "b", {}},
        {R"(-1 tvg-id="a")", "", {{"tvg-id", "a"}}},
        {R"(-1,)", "", {}},
        {R"(-1 a="1" a="2",T)", "T", {{"a", "1"}, {"a", "2"}}},
        {R"(-1 a="x,y" b="p,q",T, with comma)", "T, with comma", {{"a", "x,y"}, {"b", "p,q"}}},
        {R"(-1 a="x" "y,z" b="w",T)", "T", {{"a", "x"}, {"b", "w"}}},
        {R"(-1 a="x",b="y",T)", "b=\"y\",T", {{"a", "x"}}},
    };
    for (const auto& c : cases) {
        // The split parts and attributes are read back with toString, so the text they come from
        // is kept in a local for the whole iteration.
        const QString text = QString::fromUtf8(c.line);
        // In the broken-quote row the text holds three quotes. The split falls at the comma after
        // the third, giving "Broken Channel". The scan pairs the first two quotes into tvg-name's
        // value and leaves the third unmatched.
        const M3uExtInf split = splitExtInf(text);
        EXPECT_EQ(split.title.toString(), QString::fromUtf8(c.title)) << c.line;
        M3uAttributes attributes;
        scanM3uAttributes(split.attributes, attributes);
        ASSERT_EQ(size_t(attributes.size()), c.attributes.size()) << c.line;
        for (size_t i = 0; i < c.attributes.size(); ++i) {
            EXPECT_EQ(attributes[i].name.toString(), QString::fromUtf8(c.attributes[i].first)) << c.line;
            EXPECT_EQ(attributes[i].value.toString(), QString::fromUtf8(c.attributes[i].second)) << c.line;
        }
    }
}

TEST(M3uParser, AttributeScanFindsWhatTheExpressionFinds)
{
    // The scanner replaces a regular expression for speed; on random texts over the characters that
    // matter it must find the same matches.
    const QRegularExpression reference(QStringLiteral(R"re(([A-Za-z0-9_-]+)\s*=\s*"([^"]*)")re"));
    // The alphabet mixes name characters, =, quote, space, tab, comma, a no-break space and a
    // letter. Random texts then hit partial names, unclosed quotes and white space beyond plain
    // ASCII space.
    const QString alphabet = QStringLiteral("ab-_9=\" \t,\u00a0x");
    // A fixed seed makes every run try the same 20000 texts, so a failure reproduces.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // Lengths run from 0 to 23, so the empty text is among the cases.
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[int(random() % alphabet.size())];
        std::vector<std::pair<QString, QString>> expected;
        for (auto it = reference.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            expected.emplace_back(match.captured(1), match.captured(2));
        }
        M3uAttributes found;
        scanM3uAttributes(text, found);
        std::vector<std::pair<QString, QString>> actual;
        for (const auto& attribute : found)
            actual.emplace_back(attribute.name.toString(), attribute.value.toString());
        // Stops at the first mismatch and prints the text that caused it.
        ASSERT_EQ(actual, expected) << text.toStdString();
    }
}

TEST(M3uParser, ExtGrpSuppliesAMissingGroup)
{
    // Per entry: A takes Sports because it has no group-title, and B keeps News. C's blank
    // group-title counts as missing, so the trimmed Kids is used. D gets nothing because an
    // #EXTGRP before #EXTINF is not carried past it, and E's blank #EXTGRP is ignored. A URL
    // preceded only by #EXTGRP still becomes an entry with that group.
    const M3uList list = parse("#EXTINF:-1,A\n#EXTGRP:Sports\nhttp://h/1.ts\n"
                               "#EXTINF:-1 group-title=\"News\",B\n#EXTGRP:Sports\nhttp://h/2.ts\n"
                               "#EXTINF:-1 group-title=\"  \",C\n#EXTGRP: Kids \nhttp://h/3.ts\n"
                               "#EXTGRP:Lost\n#EXTINF:-1,D\nhttp://h/4.ts\n"
                               "#EXTINF:-1,E\n#EXTGRP:   \nhttp://h/5.ts\n"
                               "#EXTGRP:Bare\nhttp://h/6.ts\n"
                               "http://h/7.ts\n");
    QStringList groups;
    for (const auto& entry : list.entries)
        groups << entry.group;
    EXPECT_EQ(groups, QStringList({"Sports", "News", "Kids", "", "", "Bare", ""}));
}

TEST(M3uParser, CollectsGuideUrlsFromHeaders)
{
    const M3uList list = parse("\xEF\xBB\xBF#EXTM3U url-tvg=\"http://g/a.xml, https://g/b.xml.gz\" x-tvg-url=\"ftp://g/c\"\n"
                               "#EXTINF:-1,A\nhttp://h/1.ts\n"
                               "#extm3u tvg-url=\"https://g/b.xml.gz,http://g/d.xml,not a url\"\n");
    EXPECT_EQ(list.guideUrls, QStringList({"http://g/a.xml", "https://g/b.xml.gz", "http://g/d.xml"}));
    // Header lines never become entries.
    EXPECT_EQ(list.entries.size(), 1u);
}

TEST(M3uParser, KeepsTheFirstFewGuideUrlsOfAHugeHeader)
{
    // a hostile header within the line limit: repeats of the first URL, then twenty thousand others
    QString header = "#EXTM3U url-tvg=\"" + QString("http://g/0.xml,").repeated(20000);
    for (int i = 1; i <= 20000; ++i)
        header += QStringLiteral("http://g/%1.xml,").arg(i);
    header += "\" x-tvg-url=\"http://g/late.xml\"\n#EXTINF:-1,A\nhttp://h/1.ts\n";
    // Guards the premise: the header must fit within lineLimit, or it would be dropped as an
    // overlong line and the test would prove nothing about guideUrlLimit.
    ASSERT_LT(header.size(), M3uParser::lineLimit);
    const M3uList list = parseM3u(header);
    QStringList expected;
    // The 20000 repeats of 0.xml collapse to one, so the limit fills with 0.xml, 1.xml and so on
    // in order, and x-tvg-url's late.xml never gets in.
    for (int i = 0; i < M3uParser::guideUrlLimit; ++i)
        expected << QStringLiteral("http://g/%1.xml").arg(i);
    EXPECT_EQ(list.guideUrls, expected);
    EXPECT_EQ(list.entries.size(), 1u);
}

TEST(M3uParser, MalformedEntriesNeverBorrowAnotherLine)
{
    const M3uList list = parse(
        "#EXTM3U\n"
        // A stray text line consumes the entry before it; the next URL stands alone.
        "#EXTINF:-1 group-title=\"News\",Lost Channel\nnot a url\nhttp://h/live/1.ts\n"
        // An attribute value broken onto its own line is not a stream URL.
        "#EXTINF:-1 tvg-logo=\"\nhttp://logos/x.png\" group-title=\"News\",Split Logo\nhttp://h/live/2.ts\n"
        // An entry without a URL is dropped, not merged with the next.
        "#EXTINF:-1,No Url\n#EXTINF:-1,Has Url\nhttp://h/live/3.ts\n"
        // Other schemes are not supported, and the entry is not carried on.
        "#EXTINF:-1,Rtmp\nrtmp://h/live/4\nhttp://h/live/5.ts\n"
        "#EXTINF:-1,Relative\n/live/6.ts\nhttp:/h/live/7.ts\nhttp://:80/x\nhttp://h/live/8.ts\n");
    QStringList names;
    for (const auto& entry : list.entries)
        names << entry.name + QLatin1Char('|') + entry.group;
    EXPECT_EQ(names, QStringList({"1.ts|", "2.ts|", "Has Url|", "5.ts|", "8.ts|"}));
}

TEST(M3uParser, LineEndingsAndByteOrderMarks)
{
    const char* expected = "#EXTM3U\n#EXTINF:-1,A\nhttp://h/1.ts\n#EXTINF:-1,B\nhttp://h/2.ts";
    const M3uList reference = parse(expected);
    ASSERT_EQ(reference.entries.size(), 2u);
    // Variants: a byte order mark with CRLF endings; bare CR endings; and blank lines, surrounding
    // white space and a byte order mark in the middle before an #EXTINF. All must yield entries
    // equal to the reference.
    const char* variants[] = {
        "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,A\r\nhttp://h/1.ts\r\n#EXTINF:-1,B\r\nhttp://h/2.ts\r\n",
        "#EXTM3U\r#EXTINF:-1,A\rhttp://h/1.ts\r#EXTINF:-1,B\rhttp://h/2.ts\r",
        "\n\n  #EXTM3U  \n\t#EXTINF:-1,A\n\nhttp://h/1.ts\n\xEF\xBB\xBF#EXTINF:-1,B\nhttp://h/2.ts\n\n",
    };
    for (const char* variant : variants)
        EXPECT_EQ(parse(variant).entries, reference.entries) << variant;
}

TEST(M3uParser, ALineSplitAcrossTwoPiecesAtAnyPosition)
{
    const QString text = QString::fromUtf8(
        "\xEF\xBB\xBF#EXTM3U url-tvg=\"http://g/e.xml\"\r\n"
        "#EXTINF:-1 tvg-id=\"x\" tvg-logo=\"http://l/x.png\" group-title=\"Кино\",Тёмные воды S01 E02\r\n"
        "#EXTGRP:Ignored\r\n"
        "http://h/series/u/p/1.mkv\r\n"
        "#EXTINF:-1,Λέσχη 😀\rhttp://h/live/2.ts\n"
        "#EXTINF:-1,Last\nhttp://h/movie/3.mp4");
    const M3uList whole = parseM3u(text);
    ASSERT_EQ(whole.entries.size(), 3u);
    // Every cut from 0 to text.size() is tried, including inside a CRLF pair and between the two
    // UTF-16 units of the emoji. push must carry an unfinished line over to the next call.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        M3uParser parser;
        parser.push(QStringView(text).left(cut));
        parser.push(QStringView(text).mid(cut));
        // finish must still emit the last entry, whose URL line has no line ending.
        const M3uList pieces = parser.finish();
        ASSERT_EQ(pieces.entries, whole.entries) << "cut at " << cut;
        ASSERT_EQ(pieces.guideUrls, whole.guideUrls) << "cut at " << cut;
    }
}

TEST(M3uParser, KeepsAtMostTheEntryLimit)
{
    M3uParser parser;
    QString chunk;
    // Writes entryLimit + 1 entries in chunks of just over 100000 characters. The last kept name
    // being C(entryLimit - 1) shows the first entryLimit are kept and the extra one is dropped.
    for (int i = 0; i <= M3uParser::entryLimit; ++i) {
        chunk += QStringLiteral("#EXTINF:-1,C%1\nhttp://h/live/%1.ts\n").arg(i);
        if (chunk.size() > 100000) {
            parser.push(chunk);
            chunk.clear();
        }
    }
    parser.push(chunk);
    const M3uList list = parser.finish();
    ASSERT_EQ(list.entries.size(), size_t(M3uParser::entryLimit));
    EXPECT_EQ(list.entries.back().name, QStringLiteral("C%1").arg(M3uParser::entryLimit - 1));
}

TEST(M3uParser, BadInputGivesNoEntriesAndNoCrash)
{
    std::mt19937 random(11);
    // One mebibyte of seeded random bytes; fromUtf8 turns invalid sequences into replacement
    // characters, so the text is arbitrary but the same on every run.
    QByteArray garbage(1 << 20, Qt::Uninitialized);
    for (auto& byte : garbage)
        byte = char(random());
    const std::pair<const char*, QString> cases[] = {
        {"binary garbage", QString::fromUtf8(garbage)},
        {"html page", QStringLiteral("<!DOCTYPE html>\n<html><head><title>404</title></head>\n"
                                     "<body><a href=\"http://h/x\">http://h/x</a></body></html>")},
        {"empty", QString()},
        {"header only", QStringLiteral("#EXTM3U\n")},
        {"one huge line", QString(3 << 20, u'x')},
    };
    for (const auto& [label, text] : cases) {
        M3uParser parser;
        // Fed in 65536-character pieces as a download would arrive. The empty case pushes nothing
        // and goes straight to finish.
        for (qsizetype at = 0; at < text.size(); at += 65536)
            parser.push(QStringView(text).mid(at, 65536));
        EXPECT_TRUE(parser.finish().entries.empty()) << label;
    }
}

TEST(M3uParser, EntriesAroundOverlongAndInvalidLinesSurvive)
{
    const QString huge(M3uParser::lineLimit + 10, u'y');
    const QString longTitle(10000, u'z');
    const QString text = QStringLiteral("#EXTINF:-1,A\nhttp://h/1.ts\n#EXTINF:-1,Lost\n%1\nhttp://h/2.ts\n"
                                        "#EXTINF:-1,%2\nhttp://h/3.ts\n")
                             .arg(huge, longTitle)
        + QString::fromUtf8("#EXTINF:-1,Bad \xFF\xFE bytes\nhttp://h/4.ts\n");
    M3uParser parser;
    // Pieces of 4096 characters make the overlong line span many push calls.
    for (qsizetype at = 0; at < text.size(); at += 4096)
        parser.push(QStringView(text).mid(at, 4096));
    const M3uList list = parser.finish();
    QStringList names;
    for (const auto& entry : list.entries)
        names << entry.name;
    // A survives. Lost is consumed by the overlong line, which is dropped whole, so 2.ts stands
    // alone and is named from its path. The 10000-character title is cut to its first 300
    // characters.
    EXPECT_EQ(names, QStringList({"A", "2.ts", longTitle.left(300), QString::fromUtf8("Bad \uFFFD\uFFFD bytes")}));
}

TEST(M3uParser, StreamLinesAreUrlsExactlyWhenTheUrlParserSaysSo)
{
    // The parser checks plain addresses itself for speed; it must agree with parseHttpUrl.
    const QString long63(63, u'a'), long64(64, u'a');
    const QStringList cases = {
        "http://my_host/x", "http://a..b/x", "http://-abc/x", "http://abc-/x", "http://.abc/x", "http://abc./x",
        "HTTP://ABC:80/x", "http://abc:/x", "http://abc:65535/x", "http://abc:65536/x", "http://abc:99999/x",
        "http://abc:8a/x", "http://u:p@abc/x", "http://1.2.3.4/x", "http://10.0.0.255:8080/x", "http://01.2.3.4/x", "http://999.1.1.1/x", "http://1.2.3.4.5/x", "http://1.2.3/x",
        "http://0x7f.1/x", "http://[::1]:80/x", "http://host name/x", "http://Ünï.com/x", "http://abc/%zz",
        "http://a%41b/x", "http:/abc/x", "http:abc", "http://abc?x", "http://abc#x", "http://@abc/x",
        "http://a@b@c/x", "http://ab\\c/x", "https://" + long63 + ".com/x", "https://" + long64 + ".com/x",
        "https://xn--nxasmq6b.com/x", "http://a.b-c.d_e/x", "ftp://abc/x", "rtmp://abc/x", "http://", "https:///x",
    };
    for (const QString& url : cases) {
        const auto parsed = parseHttpUrl(url);
        const auto host = m3uStreamHost(url);
        // Only agreement is checked: whichever way parseHttpUrl decides, m3uStreamHost must decide
        // the same and, when both accept, give the same host text.
        ASSERT_EQ(host.has_value(), parsed.has_value()) << url.toStdString();
        if (parsed) {
            EXPECT_EQ(host->text(), parsed->host()) << url.toStdString();
        }
    }
}

TEST(M3uParser, ConsecutiveStreamLinesAreReadAsEachAlone)
{
    // The parser reuses the host of the previous line when the next starts alike. A typed movie
    // followed by an untyped video file shows whether both were read as the same host, which must
    // be exactly when the hosts found line by line are equal.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/movie/a", "http://h/b.mp4"},
        {"http://h:80/a", "http://h:8080/b.mp4"},
        {"http://h:8080/a", "http://h:80/b.mp4"},
        {"http://a.b/x", "http://a.bc/y.mp4"},
        {"http://h/a", "http://h@x/b.mp4"},
        {"http://h/a", "http://h?/b.mp4"},
        {"http://h/a", "http://h#/b.mp4"},
        {"http://h/a", "http://h/\"b.mp4"},
        {"http://H.example/a", "http://h.example/b.mp4"},
        {"HTTP://h/a", "http://h/b.mp4"},
        {"http://h/a", "https://h/b.mp4"},
        {"http://1.2.3/a", "http://1.2.3/b.mp4"},
        {"http://u@h/x", "http://u@h/y.mp4"},
        {"http://h./a", "http://h./b.mp4"},
        {"http://xn--nxasmq6b.com/a", "http://xn--nxasmq6b.com/b.mp4"},
        {"http://h/a", "http://h"},
    };
    for (const auto& [previous, current] : cases) {
        const QString text = QStringLiteral("#EXTINF:-1 tvg-type=\"movie\",A\n%1\n#EXTINF:-1,B\n%2\n")
                                 .arg(QLatin1String(previous), QLatin1String(current));
        const M3uList list = parseM3u(text);
        // The hosts view the texts they were read from, so the texts outlive them.
        const QString previousText = QString::fromLatin1(previous);
        const QString currentText = QString::fromLatin1(current);
        const auto first = m3uStreamHost(previousText);
        const auto second = m3uStreamHost(currentText);
        ASSERT_TRUE(first) << previous;
        // When the second line is not a URL, the second #EXTINF is dropped and only the typed
        // movie remains.
        ASSERT_EQ(list.entries.size(), second ? 2u : 1u) << previous << " then " << current;
        if (!second)
            continue;
        // An untyped .mp4 becomes a movie only when its host differs from the typed movie's host;
        // on a shared host it stays live. The last case has no .mp4 and is live either way.
        const bool videoFile = QString::fromLatin1(current).endsWith(QLatin1String(".mp4"));
        const bool sameHost = first->text() == second->text();
        EXPECT_EQ(list.entries[1].kind, videoFile && !sameHost ? M3uKind::movie : M3uKind::live)
            << previous << " then " << current;
    }
}
