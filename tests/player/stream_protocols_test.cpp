/*
 * Checks isAllowedStreamUrl against a table of URLs. Plain paths and file URLs pass, and so do a
 * few network schemes in any letter case. Empty input, "-", and every other scheme in the table
 * are refused, including wrappers that nest another URL.
 */
#include "player/stream_protocols.h"

#include <gtest/gtest.h>

namespace {

TEST(StreamProtocols, AllowsLocalFilesAndTheWhitelistedSchemesOnly)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://example.com/live/1.ts", true},
        {"HTTPS://example.com/movie.mkv", true},
        {"udp://239.0.0.1:1234", true},
        {"rtp://239.0.0.1:5004", true},
        {"crypto+https://example.com/key.ts", true},
        {"file:///home/viewer/movie.mkv", true},
        {"/home/viewer/movie.mkv", true},
        {"relative/movie.mkv", true},
        {"a folder/with: colon://inside", true}, // a path: the text before "://" is no scheme
        {"", false},
        {"-", false},
        {"ftp://example.com/movie.mkv", false},
        {"edl:///home/viewer/movie.mkv", false},
        {"lavf://http://example.com/x", false},
        {"av://lavfi:testsrc", false},
        {"fd://0", false},
        {"memory://abc", false},
        {"crypto+ftp://example.com/x", false},
        {"smb://server/share/movie.mkv", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAllowedStreamUrl(QString::fromUtf8(c.url)), c.allowed) << c.url;
}

} // namespace
