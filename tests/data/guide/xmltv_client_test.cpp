/*
 * Drives XmlTvClient against a scripted fake HTTP provider and checks both ways it fetches a
 * guide. The first is a direct guide URL through downloadFrom; the second is the Xtream xmltv.php
 * endpoint through download, using the provider's credentials. Each test scripts a reply, runs the
 * task to completion, and looks at either the parsed programmes or the text of the error. The
 * guide URL path follows a redirect to another server while the Xtream path refuses one, and each
 * path maps HTTP and document faults to its own user-facing messages.
 */
#include "core/models.h"
#include "data/providers/provider_errors.h"
#include "data/storage/rows.h"
#include "data/guide/xmltv_client.h"
#include "data/guide/xmltv_programmes.h"
#include "data/providers/provider_env.h"
#include "guide_documents.h"
#include "support/event_loop.h"
#include "support/fake/fake_provider.h"
#include "text/message_table.h"

#include <gtest/gtest.h>

namespace {
struct XmlTvClientTest : ::testing::Test {
    ProviderEnv env;
    FakeProvider provider;
    XmlTvClient& client = env.services->xmltv;

    // Built from the fake clock so both programmes fall inside the parser's window at download
    // time; the ch2 one ends exactly at now and is still kept.
    QByteArray guide() const
    {
        return tvDocument(programmeAt("ch1", env.clock.now(), env.clock.now() + hourMs, "Show", "About") +
                          programmeAt("ch2", env.clock.now() - hourMs, env.clock.now(), "Earlier"))
            .toUtf8();
    }

    std::vector<Programme> downloadFrom(const QString& url)
    {
        // Every download uses playlist p1 and the clock's current time as the reading time.
        return runTask(client.downloadFrom(QStringLiteral("p1"), url, env.clock.now())).toVector();
    }
    std::vector<Programme> download()
    {
        return runTask(client.download(QStringLiteral("p1"), provider.baseUrl(),
                                       Credentials{provider.username, provider.password}, env.clock.now()))
            .toVector();
    }
};

TEST_F(XmlTvClientTest, ReadsGuideUrlsPlainOrGzip)
{
    // Every gzip mode of the fake server, including none, must yield the same two programmes in
    // document order.
    const ServerReply::Gzip kinds[] = {ServerReply::Gzip::none, ServerReply::Gzip::encoded,
                                       ServerReply::Gzip::unlabelled};
    for (const auto gzip : kinds) {
        SCOPED_TRACE(int(gzip));
        ServerReply reply = ServerReply::text(guide(), "application/xml");
        reply.gzip = gzip;
        provider.script(QStringLiteral("/guide.xml"), reply, 1);
        const auto programmes = downloadFrom(provider.baseUrl() + QStringLiteral("guide.xml"));
        ASSERT_EQ(programmes.size(), 2u);
        EXPECT_EQ(programmes[0].title, "Show");
        EXPECT_EQ(programmes[1].channelId, "ch2");
    }
}

TEST_F(XmlTvClientTest, GuideUrlsFollowRedirectsToOtherServers)
{
    FakeProvider other;
    other.script(QStringLiteral("/final.xml"), ServerReply::text(guide(), "application/xml"));
    provider.script(QStringLiteral("/guide.xml"),
                    ServerReply::redirect(other.baseUrl(QStringLiteral("localhost")) + QStringLiteral("final.xml")));
    EXPECT_EQ(downloadFrom(provider.baseUrl() + QStringLiteral("guide.xml")).size(), 2u);
}

struct FailureCase {
    const char* name;
    ServerReply reply;
    QString message;
};

// Returns an empty string when the call does not throw, so a case that unexpectedly succeeds fails
// its comparison; UserFacingError is caught first so its message() is used instead of what().
QString failureOfTask(const std::function<void()>& call)
{
    try {
        call();
    } catch (const UserFacingError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    }
    return {};
}

TEST_F(XmlTvClientTest, GuideUrlFailures)
{
    const QByteArray document = guide();
    ServerReply truncated = ServerReply::text(document, "application/xml");
    // The reply stops after half the document; the expected message is errConnect, not the empty
    // or incomplete guide text.
    truncated.truncateAfter = document.size() / 2;
    const FailureCase cases[] = {
        {"not found", ServerReply::error(404), S().errGuideUnavailable},
        {"no content", ServerReply::text({}, "application/xml", 204), QStringLiteral("Empty guide document")},
        {"entity declarations", ServerReply::text("<!DOCTYPE tv [<!ENTITY a \"b\">]><tv/>", "application/xml"),
         S().errGuideEntities},
        {"wrong root", ServerReply::text("<html><body/></html>", "text/html"), QStringLiteral("Unsupported guide")},
        {"cut off", truncated, S().errConnect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.clock.advance(60'000); // past any pause the previous case left
        provider.script(QStringLiteral("/guide.xml"), c.reply, 1);
        EXPECT_EQ(failureOfTask([&] { downloadFrom(provider.baseUrl() + QStringLiteral("guide.xml")); }), c.message);
    }
    // A URL with an ftp scheme is refused with the same message as a 404.
    EXPECT_EQ(failureOfTask([&] { downloadFrom(QStringLiteral("ftp://example.com/guide.xml")); }),
              S().errGuideUnavailable);
}

TEST_F(XmlTvClientTest, ReadsTheXtreamGuide)
{
    provider.script(QStringLiteral("/xmltv.php"), ServerReply::text(guide(), "application/xml"), 1);
    EXPECT_EQ(download().size(), 2u);
    const ServedRequest& request = provider.server().requests().back();
    // The credentials are sent as username and password query parameters.
    EXPECT_EQ(request.queryValue(QStringLiteral("username")), provider.username);
    EXPECT_EQ(request.queryValue(QStringLiteral("password")), provider.password);
}

TEST_F(XmlTvClientTest, XtreamGuideFailures)
{
    FakeProvider other;
    ServerReply gzipped = ServerReply::text(guide(), "application/xml");
    gzipped.gzip = ServerReply::Gzip::encoded;
    // Unlike a guide URL, the Xtream guide fails on a redirect to another server; a 500 is
    // reported with its code, while 300 counts as unavailable.
    const FailureCase cases[] = {
        {"redirect to another server",
         ServerReply::redirect(other.baseUrl(QStringLiteral("localhost")) + QStringLiteral("xmltv.php")),
         S().errGuideRedirect},
        {"status 300", ServerReply::text("choose", "text/plain", 300), S().errGuideUnavailable},
        {"server error", ServerReply::error(500), S().errProviderHttp(500)},
        {"incomplete", ServerReply::text("<tv><programme channel=\"a\">", "application/xml"), S().errGuideIncomplete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.clock.advance(60'000);
        provider.script(QStringLiteral("/xmltv.php"), c.reply, 1);
        EXPECT_EQ(failureOfTask([&] { download(); }), c.message);
    }
    // The gzip modes that work for guide URLs must also decode here after the failures above.
    for (const auto gzip : {ServerReply::Gzip::encoded, ServerReply::Gzip::unlabelled}) {
        env.clock.advance(60'000);
        gzipped.gzip = gzip;
        provider.script(QStringLiteral("/xmltv.php"), gzipped, 1);
        EXPECT_EQ(download().size(), 2u);
    }
}
}
