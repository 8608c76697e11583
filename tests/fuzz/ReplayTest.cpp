// Every input the fuzzers found a fault with is kept under tests/fixtures/fuzz/<target>/ and
// replayed here through the same entry point, so a fault that comes back fails the suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzTargets.h"
#include "platform/log/Log.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzFindings, EveryKeptInputRunsThroughItsParserCleanly) {
    platform::Log::SetEnabled(false);
    const fs::path root = fs::path(TRAILSCOPE_TEST_FIXTURES) / "fuzz";
    int replayed = 0;
    for (const auto& target : fuzz::kTargets) {
        const fs::path dir = root / target.name;
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir)) {
            SCOPED_TRACE(e.path().string());
            std::ifstream in(e.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
            ++replayed;
        }
    }
    platform::Log::SetEnabled(true);
    RecordProperty("replayed", replayed);
}

// Targets named in the suite but missing from the list would never be fuzzed or replayed.
TEST(FuzzFindings, FindingFoldersNameKnownTargets) {
    const fs::path root = fs::path(TRAILSCOPE_TEST_FIXTURES) / "fuzz";
    if (!fs::is_directory(root)) GTEST_SKIP() << "no findings kept";
    for (const auto& e : fs::directory_iterator(root)) {
        if (!e.is_directory()) continue;
        bool known = false;
        for (const auto& t : fuzz::kTargets) known = known || e.path().filename() == t.name;
        EXPECT_TRUE(known) << e.path();
    }
}

}  // namespace
