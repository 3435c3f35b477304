#include "support/printers.h"

#include "core/errors.h"
#include "core/models.h"
#include "data/providers/xtream_urls.h"
#include "text/message_table.h"

#include <gtest/gtest.h>

namespace {

std::optional<QString> normalized(const QString& text, bool allowHttp, QString* failure)
{
    try {
        return XtreamUrls::normalize(text, allowHttp);
    } catch (const ValidationError& error) {
        *failure = error.message();
        return std::nullopt;
    }
}

} // namespace

TEST(XtreamUrls, NormalizesServerAddresses)
{
    const struct {
        QString typed;
        bool allowHttp;
        QString expected;  // the base URL, or the failure message
    } cases[] = {
        {"http://Provider.EXAMPLE:80/sub/player_api.php?username=a#x", true, "http://provider.example/sub/"},
        {"  https://provider.example  ", false, "https://provider.example/"},
        {"https://provider.example:443/get.php", false, "https://provider.example/"},
        {"https://provider.example:8443/xmltv.php", false, "https://provider.example:8443/"},
        {"http://provider.example:8080", true, "http://provider.example:8080/"},
        {"https://provider.example/a/b", false, "https://provider.example/a/b/"},
        {"https://provider.example/a/b/", false, "https://provider.example/a/b/"},
        {"https://provider.example/player_api.php/", false, "https://provider.example/player_api.php/"},
        {"http://[2001:DB8::1]:8000/player_api.php", true, "http://[2001:db8::1]:8000/"},
        {"HTTPS://provider.example", false, "https://provider.example/"},
        {"http://provider.example", false, S().errEnableHttp},
        {"https://user:pass@provider.example/", false, S().errCredentialsInUrl},
        {"https://user@provider.example/", false, S().errCredentialsInUrl},
        {"provider.example", false, S().errCompleteUrl},
        {"ftp://provider.example", true, S().errCompleteUrl},
        {"", true, S().errCompleteUrl},
        {"https://", true, S().errCompleteUrl},
    };
    for (const auto& c : cases) {
        QString failure;
        const auto result = normalized(c.typed, c.allowHttp, &failure);
        EXPECT_EQ(result.value_or(failure), c.expected) << c.typed.toStdString();
    }
}

TEST(XtreamUrls, StreamUrls)
{
    const Credentials login{"viewer", "secret"};
    const struct {
        ContentKind kind;
        QString remoteId;
        QString extension;
        Credentials credentials;
        QString expected;
    } cases[] = {
        {ContentKind::LIVE, "17", "ts", login, "https://p.example/live/viewer/secret/17.ts"},
        {ContentKind::MOVIE, "5", "mkv", login, "https://p.example/movie/viewer/secret/5.mkv"},
        {ContentKind::EPISODE, "900", "mp4", login, "https://p.example/series/viewer/secret/900.mp4"},
        {ContentKind::MOVIE, "5", "", login, "https://p.example/movie/viewer/secret/5.mp4"},
        {ContentKind::MOVIE, "5", "m3u8?x=1", login, "https://p.example/movie/viewer/secret/5.mp4"},
        {ContentKind::MOVIE, "5", "toolongext", login, "https://p.example/movie/viewer/secret/5.mp4"},
        {ContentKind::MOVIE, "5", "MKV", {"a/b?c", "p#ss word%"}, "https://p.example/movie/a%2Fb%3Fc/p%23ss%20word%25/5.MKV"},
        {ContentKind::LIVE, "7", "ts", {"Ünï", "x\"y<z>"}, "https://p.example/live/%C3%9Cn%C3%AF/x%22y%3Cz%3E/7.ts"},
    };
    for (const auto& c : cases) {
        CatalogItem item;
        item.kind = c.kind;
        item.remoteId = c.remoteId;
        item.extension = c.extension;
        EXPECT_EQ(XtreamUrls::stream("https://p.example/", c.credentials, item), c.expected) << c.expected.toStdString();
    }
    CatalogItem series;
    series.kind = ContentKind::SERIES;
    try {
        XtreamUrls::stream("https://p.example/", login, series);
        FAIL() << "a series has no stream";
    } catch (const ValidationError& error) {
        EXPECT_EQ(error.message(), S().errChooseEpisode);
    }
}

TEST(XtreamUrls, PublicArtworkKeepsOnlyUrlsWithoutALogin)
{
    const struct {
        std::optional<QString> text;
        std::optional<QString> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"https://img.example/a.jpg", "https://img.example/a.jpg"},
        {"https://img.example:8080/t/p/w600/Ab-c_d~e.JPG", "https://img.example:8080/t/p/w600/Ab-c_d~e.JPG"},
        {"https://img.example", "https://img.example"},
        {"https://IMG.example/a.jpg", "https://img.example/a.jpg"},
        {"HTTPS://img.example/a.jpg", "https://img.example/a.jpg"},
        {"https://img.example/caf\u00e9.jpg", "https://img.example/caf%C3%A9.jpg"},
        {"https://img.example/a%20b.jpg", "https://img.example/a%20b.jpg"},
        {"http://img.example/a b.png", "http://img.example/a%20b.png"},
        {"https://img.example/a.jpg?size=300", "https://img.example/a.jpg?size=300"},
        {"https://img.example/a.jpg?Token=abc", std::nullopt},
        {"https://img.example/a.jpg?w=1&PASSWORD=x", std::nullopt},
        {"https://img.example/a.jpg?username=v", std::nullopt},
        {"https://img.example/a.jpg?auth=1", std::nullopt},
        {"https://img.example/a.jpg?authority=1", "https://img.example/a.jpg?authority=1"},
        {"https://viewer:secret@img.example/a.jpg", std::nullopt},
        {"/relative/a.jpg", std::nullopt},
        {"//img.example/a.jpg", std::nullopt},
        {"data:image/png;base64,AAAA", std::nullopt},
        {"ftp://img.example/a.jpg", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XtreamUrls::publicArtwork(c.text), c.expected) << c.text.value_or("null").toStdString();
}

TEST(XtreamUrls, PercentEncodingAndQueries)
{
    EXPECT_EQ(encodeQueryComponent("a b+c&d=é~*'()!-_."), "a%20b%2Bc%26d%3D%C3%A9~*'()!-_.");
    EXPECT_EQ(encodeQueryComponent("/?#%"), "%2F%3F%23%25");
    EXPECT_EQ(encodePathSegment("a b/c?d#e%f\\g|h^i`j{k}l\"m<n>o"),
              "a%20b%2Fc%3Fd%23e%25f%5Cg%7Ch%5Ei%60j%7Bk%7Dl%22m%3Cn%3Eo");
    EXPECT_EQ(encodePathSegment("ok-._~!$&'()*+,;=:@"), "ok-._~!$&'()*+,;=:@");
    EXPECT_EQ(encodePathSegment(QString(QChar(0x7F)) + QChar(0x1F)), "%7F%1F");
    EXPECT_EQ(withQuery("https://p.example/player_api.php", {{"username", "a b"}, {"password", "p&q"}, {"action", "get_series"}}),
              "https://p.example/player_api.php?username=a%20b&password=p%26q&action=get_series");
    EXPECT_EQ(withQuery("https://p.example/x", {}), "https://p.example/x");
}
