/*
 * Checks how a configured metadata address becomes the value in use: off words disable it, blank
 * falls back to the default, and surrounding space is trimmed. It also checks that the settings
 * store drops trailing slashes and counts an empty address as disabled.
 */
#include "core/config.h"

#include <gtest/gtest.h>

// Off words such as OFF, No and false match in any case after trimming and give an empty result.
// "1" and "offline" are kept as written. Blank input gives the fallback.
TEST(MetadataUrl, OffSwitchDefaultAndTrimming)
{
    const QString fallback = "https://default.example";
    const std::pair<QString, QString> cases[] = {
        {"OFF", ""}, {"No", ""}, {" false ", ""}, {"0", ""}, {"1", "1"},
        {"", fallback}, {"   ", fallback}, {" https://meta.example/ ", "https://meta.example/"},
        {"offline", "offline"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(AppConfig::metadataUrlFrom(value, fallback), expected) << value.toStdString();
}

// Trailing slashes are removed from the base URL, a path like "/v" is kept, and only an empty
// address is disabled.
TEST(MetadataUrl, SettingsDropTrailingSlashes)
{
    EXPECT_EQ(MetadataSettingsStore("https://meta.example//").baseUrl(), "https://meta.example");
    EXPECT_EQ(MetadataSettingsStore(" https://meta.example/v ").baseUrl(), "https://meta.example/v");
    EXPECT_FALSE(MetadataSettingsStore("").enabled());
    EXPECT_TRUE(MetadataSettingsStore("x").enabled());
}
