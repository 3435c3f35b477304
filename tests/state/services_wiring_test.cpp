/*
 * Checks that a provider rate limit recorded by one services container still blocks requests from
 * a new container on the same data directory. The second validation must fail without reaching the
 * provider.
 */
#include "data/storage/key_value_store.h"
#include "data/providers/provider_errors.h"
#include "data/providers/xtream_client.h"
#include "state/services.h"
#include "support/event_loop.h"
#include "support/fake/fake_provider.h"
#include "support/test_services.h"
#include "text/message_table.h"

#include <gtest/gtest.h>

// The container's gate keeps its back-off in the database, so a new container after a restart
// still honours a rate limit.
TEST(ServicesWiring, ProviderBackOffSurvivesARestartOfTheContainer)
{
    QTemporaryDir dir;
    FakeProvider provider;
    // Every call to player_api.php answers 429 with "600", and the error message is expected to
    // carry 600 back.
    provider.script("player_api.php", ServerReply::error(429, "600"));
    const Credentials login{provider.username, provider.password};
    {
        TestServices services(ServicesOptions{.dataDirectory = dir.path()});
        try {
            runTask(services->xtream.validate(provider.baseUrl(), login));
            FAIL() << "validated";
        } catch (const ProviderException& error) {
            EXPECT_EQ(error.message(), S().errRequestLimit(429, 600));
        }
        // The back-off is stored under a key built from the provider host, here the local fake
        // server.
        EXPECT_TRUE(services->keyValues.get("provider_throttle:127.0.0.1"));
    }
    // This is a fresh container on the same directory, so it can only know of the pause through
    // the stored key.
    TestServices restarted(ServicesOptions{.dataDirectory = dir.path()});
    try {
        runTask(restarted->xtream.validate(provider.baseUrl(), login));
        FAIL() << "validated";
    } catch (const ProviderException& error) {
        // Only the first 20 characters of the paused message are compared, so the rest of the text
        // may differ from errRequestsPaused(600).
        EXPECT_TRUE(error.message().startsWith(S().errRequestsPaused(600).left(20)));
        EXPECT_TRUE(error.retryable());
    }
    // A count of one proves the second validate was refused before any request went out.
    EXPECT_EQ(provider.count("player_api.php"), 1);
}
