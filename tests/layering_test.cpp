// The folders of src/ form a stack: a file may include its own folder and the folders below it,
// never one beside or above it. Reads every include of the real tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Lowest first. Folders on one line sit side by side and must not include each other.
const std::vector<std::vector<std::string>> layers = {
    {"core"},
    {"text"},
    {"data/storage", "data/crypto"},
    {"data/sync"},
    {"data/browsing", "data/profiles"},
    {"data/providers", "data/settings"},
    {"data/m3u"},
    {"data/playlists", "data/guide", "data/metadata", "player"},
    {"data/downloads", "data/search", "data/refresh", "data/sync_engine"},
    {"state"},
    {"ui"},
    {"main"},
};

// Pairs the stack alone would allow: the player knows nothing of the data layer, so the app model
// is what brings playback and catalogs together.
const std::vector<std::pair<std::string, std::string>> forbiddenPairs = {
    {"player", "data"},
};

// The folder a path under src/ belongs to: data's domains and ui count as one room each.
std::string folderOf(const std::string& path)
{
    const auto slash = path.find('/');
    if (slash == std::string::npos)
        return "main";
    const std::string top = path.substr(0, slash);
    if (top == "data") {
        const auto next = path.find('/', slash + 1);
        return next == std::string::npos ? top : path.substr(0, next);
    }
    return top;
}

int rankOf(const std::string& folder)
{
    for (size_t rank = 0; rank < layers.size(); ++rank) {
        for (const auto& name : layers[rank]) {
            if (name == folder)
                return int(rank);
        }
    }
    return -1;
}

struct Include {
    std::string file;     // relative to src/
    std::string included; // as written between the quotes
};

// What is wrong with one include, or nothing. Includes that do not name a folder of src/ (Qt's,
// generated files) are not ours to judge.
std::string violation(const Include& include)
{
    const std::string from = folderOf(include.file);
    const std::string to = folderOf(include.included);
    const int fromRank = rankOf(from);
    const int toRank = rankOf(to);
    if (fromRank < 0)
        return include.file + ": its folder " + from + " has no place in the layers";
    if (toRank < 0 || from == to || include.included.find('/') == std::string::npos)
        return {};
    for (const auto& [fromFolder, toFolder] : forbiddenPairs) {
        if (from == fromFolder && to.rfind(toFolder, 0) == 0)
            return include.file + " reaches into " + include.included;
    }
    if (toRank > fromRank)
        return include.file + " reaches up to " + include.included;
    if (toRank == fromRank)
        return include.file + " reaches sideways to " + include.included;
    return {};
}

std::vector<Include> includesUnder(const std::filesystem::path& root)
{
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, includeLine))
                found.push_back({file, match[1]});
        }
    }
    return found;
}

} // namespace

TEST(Layering, NoSourceIncludesAFolderAboveOrBesideItsOwn)
{
    const auto includes = includesUnder(OLVA_SOURCE_DIR);
    ASSERT_GT(includes.size(), 100u) << "the source tree was not found at " << OLVA_SOURCE_DIR;
    for (const auto& include : includes) {
        const std::string problem = violation(include);
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

TEST(Layering, TheRulesCatchEveryWrongDirection)
{
    struct Case {
        Include include;
        bool allowed;
    };
    const Case cases[] = {
        {{"data/guide/guide_repository.cpp", "data/storage/database.h"}, true},
        {{"data/guide/guide_repository.cpp", "text/message_table.h"}, true},
        {{"ui/kit/texts.cpp", "state/layout_rules.h"}, true},
        {{"main.cpp", "ui/app_launcher.h"}, true},
        {{"ui/kit/texts.cpp", "texts.h"}, true},
        {{"core/models.cpp", "text/message_table.h"}, false},
        {{"text/strings_en.cpp", "data/storage/rows.h"}, false},
        {{"data/storage/database.cpp", "data/playlists/playlist_repository.h"}, false},
        {{"data/m3u/m3u_client.cpp", "state/services.h"}, false},
        {{"data/guide/guide_repository.cpp", "data/playlists/playlist_repository.h"}, false},
        {{"data/storage/rows.cpp", "data/crypto/device_key.h"}, false},
        {{"player/engine.cpp", "data/storage/database.h"}, false},
        {{"data/m3u/m3u_client.cpp", "player/engine.h"}, false},
        {{"state/services.cpp", "ui/kit/texts.h"}, false},
        {{"widgets/panel.cpp", "core/models.h"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(violation(c.include).empty(), c.allowed)
            << c.include.file << " -> " << c.include.included << ": " << violation(c.include);
    }
}
