/*
 * Tests that a stored navigation mesh is used only while it fits its scene, and that a bake
 * replaces it otherwise. A scene's JSON becomes a NavBuildInput, which goes to LoadLevelNavMesh
 * with the scene's name; the reported file state, the mesh and the captured warnings are then
 * checked. Which .nav file is found depends on the process-wide assets path, so the fixture sets
 * that path around each test.
 */
#include "content/LevelNavMesh.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "content/LevelSceneData.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/io/Sha256.h"
#include "platform/log/Log.h"
#include "platform/scene/Resources.h"

namespace {

namespace fs = std::filesystem;
using content::NavFileState;

// Reads through the current assets path, so that path must be set first. Unreadable text records a
// failure and parsing goes on with "{}", since EXPECT_TRUE does not stop the function.
platform::NavBuildInput SceneInput(const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    auto text = platform::Resources::LoadText(file);
    EXPECT_TRUE(text) << file;
    auto data = content::LevelSceneData::Parse(text.value_or("{}"), file);
    return content::LevelNavInput(data, data.MakeHeightfield());
}

class LevelNavMeshTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS); }
    // Needed because one test points the path at a temporary folder, and a failed ASSERT would
    // leave that test early.
    void TearDown() override { platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS); }
};

// The shipped files fit the shipped scenes: start-up loads them instead of baking. When this
// fails, a scene or the way its ground is read changed: rebake with build/bake_navmesh.
TEST_F(LevelNavMeshTest, EveryShippedSceneLoadsItsBakedMesh) {
    for (int n = 1; n <= 6; ++n) {
        const std::string name = std::to_string(n);
        SCOPED_TRACE(name);
        platform::LogCapture cap;
        const auto input = SceneInput(name);
        auto nav = content::LoadLevelNavMesh(name, input, nullptr);
        // A fallback bake would also return a mesh, so only the state and the silent log tell
        // loading from baking.
        EXPECT_EQ(nav.file, NavFileState::Current) << "rebake with build/bake_navmesh";
        ASSERT_TRUE(nav.mesh);
        EXPECT_EQ(cap.Count(platform::LogLevel::Warning), 0);
        // The same mesh a bake makes now.
        auto fresh = platform::NavMesh::Bake(input);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(nav.mesh->polygonCount(), fresh->polygonCount());
        // Compares byte for byte, which relies on equal input baking to equal data.
        EXPECT_EQ(nav.mesh->Data(), fresh->Data());
    }
}

// A file that does not fit is never used: the mesh is baked instead, with one warning naming it.
TEST_F(LevelNavMeshTest, AMissingStaleOrDamagedFileIsBakedInstead) {
    // The process id keeps test runs side by side out of each other's folder.
    const fs::path assets = fs::temp_directory_path() / ("ts-nav-" + std::to_string(getpid()));
    fs::create_directories(assets / "scenes");
    fs::copy_file(fs::path(TRAILSCOPE_SOURCE_ASSETS) / "scenes/1.json", assets / "scenes/1.json");
    const std::string good =
        platform::File::ReadAllText(std::string(TRAILSCOPE_SOURCE_ASSETS) + "/scenes/1.nav").value_or("");
    ASSERT_FALSE(good.empty());
    platform::Paths::SetAssetsPath(assets.string());
    const auto input = SceneInput("1");
    auto other = input;
    // Only the radius differs, so a file baked from this is intact but belongs to other input:
    // Stale, not Damaged.
    other.settings.agentRadius = 0.5f;

    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    // A file whose hashes are right but whose tile lies about its polygon count.
    std::string wrongCounts;
    {
        auto mesh = platform::NavMesh::Bake(input);
        const std::string file = content::NavFileBytes(input, *mesh);
        std::string bytes = mesh->Data();
        const int polys = 1 << 20;
        std::memcpy(bytes.data() + 6 * sizeof(int), &polys, sizeof polys);  // dtMeshHeader::polyCount
        // Keeps the first line (21 bytes) and 64 hex digits with their newline (65), 86 bytes in
        // all. The mesh hash is then made anew over the altered bytes, so the hashes match and
        // only the count is wrong.
        const size_t inputPart = std::string_view("trailscope-navmesh 1\n").size() + 65;
        wrongCounts = file.substr(0, inputPart) + platform::Sha256Hex(bytes) + "\n" + bytes;
    }
    struct Case {
        const char* what;
        std::optional<std::string> file;
        NavFileState state;
    } cases[] = {
        {"missing", std::nullopt, NavFileState::Missing},
        {"baked from other settings", content::NavFileBytes(other, *platform::NavMesh::Bake(other)),
         NavFileState::Stale},
        {"a flipped bit", flipped, NavFileState::Damaged},
        {"cut short", good.substr(0, good.size() - 100), NavFileState::Damaged},
        {"not a mesh file", std::string("hello"), NavFileState::Damaged},
        {"a tile whose counts lie", wrongCounts, NavFileState::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file; the missing case depends on it.
        fs::remove(assets / "scenes/1.nav");
        if (c.file) {
            ASSERT_TRUE(platform::File::WriteAllTextAtomic((assets / "scenes/1.nav").string(), *c.file));
        }
        platform::LogCapture cap;
        auto nav = content::LoadLevelNavMesh("1", input, nullptr);
        EXPECT_EQ(nav.file, c.state);
        ASSERT_TRUE(nav.mesh);
        EXPECT_GT(nav.mesh->polygonCount(), 100);
        EXPECT_EQ(cap.Count(platform::LogLevel::Warning), 1);
        EXPECT_TRUE(cap.Contains((assets / "scenes/1.nav").string()));
    }
    fs::remove_all(assets);
}

}  // namespace
