// Leaving the program without tearing the engine down by hand must still end cleanly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/Content.h"
#include "data/LoadAllTables.h"
#include "platform/io/Paths.h"
#include "platform/scene/Engine.h"
#include "support/TempDir.h"

// In a sanitizer build: what the engine still holds at exit is left on purpose (it is never torn
// down by static destruction), so the leak checker is told to ignore this child's allocations.
extern "C" void __lsan_disable() __attribute__((weak));

TEST(ProgramExit, StaticTeardownWithoutTheEnginesResetIsClean) {
    testsupport::TempDir data;
    EXPECT_EXIT(
        {
            if (__lsan_disable) __lsan_disable();
            platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
            platform::Paths::SetPersistentDataPath(data.path());
            content::RegisterContent();
            game::LoadAllTables();
            content::BuildStartScene();
            for (int i = 0; i < 10; ++i) platform::Engine::Instance().Frame(1.f / 60.f);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
