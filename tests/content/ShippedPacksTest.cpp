#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/LevelScenes.h"
#include "platform/io/AssetPacks.h"
#include "platform/io/Paths.h"
#include "support/TempDir.h"

// The browser build preloads one tree and fetches the rest in packs (tools/web_assets.py): once
// every pack is in, the tree must be the game's assets folder, file for file.
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).generic_string());
    return out;
}

TEST(ShippedPacksTest, ThePreloadedTreeAndItsPacksAreTheGamesFolder) {
    const fs::path shipped = TRAILSCOPE_SHIPPED;
    const fs::path source = TRAILSCOPE_SOURCE_ASSETS;
    testsupport::TempDir dir;
    fs::copy(shipped / "assets", dir.path(), fs::copy_options::recursive);
    const std::string previous = platform::Paths::AssetsPath();
    platform::Paths::SetAssetsPath(dir.path());
    platform::AssetPacks::Reset();
    // The packs as the server has them, handed over whole.
    platform::AssetPacks::SetFetcher(
        [&](const platform::AssetPacks::Pack& p, auto, auto done) { done(Bytes(shipped / p.url), ""); });
    platform::AssetPacks::Load();
    ASSERT_FALSE(platform::AssetPacks::Packs().empty());

    // Level 1 (and so a new player's menu) needs no pack; every other level scene needs its own.
    EXPECT_TRUE(platform::AssetPacks::ForScene(content::LevelSceneName(1)).empty());
    for (int level = 2; level <= 6; ++level) {
        const std::string scene = content::LevelSceneName(level);
        EXPECT_EQ(platform::AssetPacks::ForScene(scene), std::vector<std::string>{"scene-" + scene});
        EXPECT_FALSE(fs::exists(dir / ("scenes/" + scene + ".json"))) << "preloaded: scene " << scene;
    }
    platform::AssetPacks::RequestAll();
    for (const auto& p : platform::AssetPacks::Packs())
        EXPECT_TRUE(platform::AssetPacks::Ready(p.name)) << p.name;
    platform::AssetPacks::Reset();
    platform::Paths::SetAssetsPath(previous);

    std::set<std::string> got = FilesUnder(dir.path());
    got.erase("packs.json");
    std::set<std::string> want;
    for (const std::string& f : FilesUnder(source))
        if (fs::path(f).extension() != ".py") want.insert(f);
    EXPECT_EQ(got, want);
    for (const std::string& f : want) {
        if (f.rfind("fonts/", 0) == 0 && fs::path(f).extension() != ".txt") continue;  // cut down
        EXPECT_TRUE(Bytes(dir / f) == Bytes(source / f)) << f;
    }
}

}  // namespace
