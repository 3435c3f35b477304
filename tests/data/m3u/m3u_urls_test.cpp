/*
 * Checks the M3uUrls helpers that turn pasted playlist links into stored form. normalize trims,
 * lower-cases the host and refuses incomplete links, non-http schemes and plain http when it is
 * not allowed. display cuts a URL down to scheme, host and any non-default port. xtreamAccount
 * pulls base URL, username and password from a link that carries both credentials. applyPasted
 * uses xtreamAccount to decide whether a paste switches an input to Xtream.
 */
#include "core/errors.h"
#include "data/m3u/m3u_urls.h"
#include "core/playlist_input.h"
#include "text/message_table.h"

#include <gtest/gtest.h>

TEST(M3uUrls, Normalize)
{
    // Surrounding spaces go and the host becomes lower case, while path and query keep their case
    // and order.
    EXPECT_EQ(M3uUrls::normalize(QStringLiteral("  https://Host.Example/get.php?username=a&password=b&type=m3u_plus "), false),
              QStringLiteral("https://host.example/get.php?username=a&password=b&type=m3u_plus"));
    EXPECT_EQ(M3uUrls::normalize(QStringLiteral("http://h:8080/list.m3u"), true), QStringLiteral("http://h:8080/list.m3u"));
    const std::pair<const char*, bool> refused[] = {
        {"h/list.m3u", true}, {"ftp://h/list.m3u", true}, {"", true}, {"http://", true}, {"http://h/list.m3u", false}};
    for (const auto& [text, allowHttp] : refused) {
        try {
            M3uUrls::normalize(QString::fromUtf8(text), allowHttp);
            // Reached only when normalize accepted a refused URL; the URL is named in the failure.
            ADD_FAILURE() << text;
        } catch (const ValidationError& e) {
            EXPECT_EQ(e.message(), allowHttp ? S().errCompleteUrl.str() : S().errEnableHttp.str()) << text;
        }
    }
}

TEST(M3uUrls, Display)
{
    // Display keeps scheme, host and a trailing slash. The port stays unless it is the scheme's
    // default, 80 for http or 443 for https, an IPv6 host keeps its brackets, and text that is no
    // URL gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"https://Host.Example/get.php?username=a&password=b", "https://host.example/"},
        {"http://h:8080/x.m3u", "http://h:8080/"},
        {"http://h:80/x.m3u", "http://h/"},
        {"https://h:443/x", "https://h/"},
        {"http://[::1]:8000/x", "http://[::1]:8000/"},
        {"not a url", ""},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(M3uUrls::display(QString::fromUtf8(url)), QString::fromUtf8(expected)) << url;
}

TEST(M3uUrls, XtreamAccountInAPastedLink)
{
    const auto account = M3uUrls::xtreamAccount(
        QStringLiteral(" http://Line.Example:8080/sub/get.php?username=john&password=s%3Dcret&type=m3u_plus&output=ts "));
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(*account, (XtreamAccount{QStringLiteral("http://line.example:8080/sub/"), QStringLiteral("john"),
                                       QStringLiteral("s=cret")}));
    // With no path the base is the host root. A path without get.php is kept whole as the base,
    // with a slash added.
    EXPECT_EQ(M3uUrls::xtreamAccount(QStringLiteral("http://h?username=u&password=p"))->baseUrl, QStringLiteral("http://h/"));
    EXPECT_EQ(M3uUrls::xtreamAccount(QStringLiteral("http://h/list?username=u&password=p"))->baseUrl,
              QStringLiteral("http://h/list/"));
    // An empty password, a missing password or a link without a scheme gives no account.
    EXPECT_EQ(M3uUrls::xtreamAccount(QStringLiteral("http://h/get.php?username=u&password=")), std::nullopt);
    EXPECT_EQ(M3uUrls::xtreamAccount(QStringLiteral("http://h/get.php?username=u")), std::nullopt);
    EXPECT_EQ(M3uUrls::xtreamAccount(QStringLiteral("h/get.php?username=u&password=p")), std::nullopt);
}

TEST(M3uUrls, ApplyPasted)
{
    const QString link = QStringLiteral("http://h:8080/GET.PHP?username=u&password=p&type=m3u_plus");
    const QString list = QStringLiteral("http://h/playlist.m3u?username=u&password=p");
    struct Case {
        PlaylistType type;
        QString text;
        PlaylistType expectedType;
        QString url, username, password;
    };
    // A link with both credentials turns an M3U URL input into Xtream, even when get.php is upper
    // case. An Xtream input takes credentials from a plain list link too. An M3U URL input keeps a
    // list link as its URL, and an M3U file input keeps any pasted text unchanged.
    const Case cases[] = {
        {PlaylistType::m3uUrl, link, PlaylistType::xtream, "http://h:8080/", "u", "p"},
        {PlaylistType::xtream, link, PlaylistType::xtream, "http://h:8080/", "u", "p"},
        {PlaylistType::xtream, list, PlaylistType::xtream, "http://h/playlist.m3u/", "u", "p"},
        {PlaylistType::m3uUrl, list, PlaylistType::m3uUrl, list, "", ""},
        {PlaylistType::m3uFile, link, PlaylistType::m3uFile, link, "", ""},
        {PlaylistType::m3uUrl, "http://h/x.m3u", PlaylistType::m3uUrl, "http://h/x.m3u", "", ""},
    };
    for (const auto& c : cases) {
        PlaylistInput input;
        input.name = QStringLiteral("Mine");
        input.type = c.type;
        const PlaylistInput result = M3uUrls::applyPasted(input, c.text);
        EXPECT_EQ(result.type, c.expectedType) << c.text.toStdString();
        EXPECT_EQ(result.url, c.url) << c.text.toStdString();
        EXPECT_EQ(result.username, c.username) << c.text.toStdString();
        EXPECT_EQ(result.password, c.password) << c.text.toStdString();
        // The name typed beforehand survives every paste.
        EXPECT_EQ(result.name, QStringLiteral("Mine"));
    }
}
