/*
 * Runs scripts/check-layers.sh in a shell and compares its exit code and complete output with what
 * is expected, first on the real source tree, then on a temporary one holding both allowed and
 * forbidden includes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

#include "support/TempDir.h"

namespace {

// code stays -1 if the shell could not be started, which matches neither expected result.
struct CheckRun {
    int code = -1;
    std::string output;
};

CheckRun CheckLayers(const std::string& root) {
    // The quotes keep a path with spaces in one piece, and 2>&1 brings error messages into the
    // captured output.
    const std::string cmd = "bash '" TRAILSCOPE_SOURCE_DIR "/scripts/check-layers.sh' '" + root + "' 2>&1";
    CheckRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    // pclose waits for the script and returns a wait status, from which WEXITSTATUS takes the exit
    // code.
    const int status = pclose(p);
    r.code = WEXITSTATUS(status);
    return r;
}

TEST(LayeringCheck, PassesOnTheTree) {
    const CheckRun r = CheckLayers(TRAILSCOPE_SOURCE_DIR);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "layering: ok\n");
}

// Each include against the table fails the check, named with its file and line; the allowed ones
// beside it do not.
TEST(LayeringCheck, FailsOnAnIncludeInTheWrongDirection) {
    testsupport::TempDir root;
    testsupport::WriteFile(root / "src/animals/Deer.cpp",
                           "#include \"animals/Deer.h\"\n"
                           "#include \"core/GameManager.h\"\n"
                           "#include \"battle/WaveManager.h\"\n");
    // This file and Sound.cpp contain only allowed includes, so neither may appear in the output.
    testsupport::WriteFile(root / "src/data/Table.cpp", "#include \"base/MonoSingleton.h\"\n");
    testsupport::WriteFile(root / "src/services/Sound.cpp", "#include \"weapons/GameObjectPool.h\"\n");
    testsupport::WriteFile(root / "src/core/Hud.cpp", "#include \"content/Content.h\"\n");
    testsupport::WriteFile(root / "src/platform/io/File.cpp", "#include \"data/SaveData.h\"\n");
    // Spaces around the # and angle brackets must not hide an include.
    testsupport::WriteFile(root / "src/base/Signal.h", "  #  include <menus/UIController.h>\n");
    const CheckRun r = CheckLayers(root.path());
    EXPECT_EQ(r.code, 1);
    // Comparing the whole text also fixes the order of the reports and proves that Deer.cpp's
    // first two includes pass.
    EXPECT_EQ(r.output,
              "layering: src/platform/io/File.cpp:1: engine layer includes game code: #include "
              "\"data/SaveData.h\"\n"
              "layering: src/core/Hud.cpp:1: game code includes content/ or app/: #include "
              "\"content/Content.h\"\n"
              "layering: src/base/Signal.h:1: base/ may not include menus/ (menus/ comes after base/ in the "
              "include order): menus/UIController.h\n"
              "layering: src/animals/Deer.cpp:3: animals/ may not include battle/ (battle/ comes after "
              "animals/ in the include order): battle/WaveManager.h\n");
}

}  // namespace
