/*
 * Runs the layering script as a child process and judges it by its exit status and the exact lines
 * it prints. One test points it at the real source tree, which must pass; the other spoils a
 * temporary copy of the tree and compares the full list of complaints. Both go through
 * CheckLayers, which returns a CheckRun with the accepted lines already filtered out of its
 * problems. The second test depends on its order: copy, plant, then run, with the expected line
 * numbers read from the planted copy.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct CheckRun {
    // Stays -1 when the script could not be started, which matches neither the 0 nor the 1 the
    // tests ask for.
    int code = -1;
    std::string output;
    std::vector<std::string> problems;  // the lines that are not known exceptions or the verdict
};

CheckRun CheckLayers(const std::string& root) {
    // The single quotes keep a path with spaces in one argument. 2>&1 sends error output into the
    // same pipe, so a complaint from bash itself also lands in problems.
    const std::string cmd = "bash '" TRAILSCOPE_SOURCE_DIR "/scripts/check-layers.sh' '" + root + "' 2>&1";
    CheckRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // A line longer than 1023 characters arrives in pieces, which the appending joins again;
    // splitting into lines waits until the whole output is in.
    char buf[1024];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    const int status = pclose(p);
    // pclose returns a wait status, not the exit code: on Linux an exit with 1 comes back as 256,
    // and the macro turns that into 1.
    r.code = WEXITSTATUS(status);
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("layering: known: ", 0) != 0 && line != "layering: ok") r.problems.push_back(line);
    return r;
}

// The source files of the tree the check reads, copied so that a test can plant includes in them.
void CopySources(const std::string& to) {
    for (const char* top : {"src", "tests", "bench", "fuzz", "tools"}) {
        const fs::path from = fs::path(TRAILSCOPE_SOURCE_DIR) / top;
        for (const auto& e : fs::recursive_directory_iterator(from)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            // Keeps the path below the source dir, so src/base/Signal.h has the same relative name
            // in the copy and the expected messages can use it.
            const fs::path dest = fs::path(to) / fs::relative(e.path(), TRAILSCOPE_SOURCE_DIR);
            fs::create_directories(dest.parent_path());
            // copy_file throws if the destination exists, so the target folder must not hold these
            // files yet.
            fs::copy_file(e.path(), dest);
        }
    }
}

// Existing lines keep their numbers, as the text goes in at the end. The file has to end in a
// newline: otherwise the planted text would run on from its last line and lineOf could not find
// it.
void Append(const std::string& file, const std::string& text) {
    testsupport::WriteFile(file, testsupport::ReadFile(file) + text);
}

TEST(LayeringCheck, PassesOnTheTreeAndListsTheKnownExceptions) {
    const CheckRun r = CheckLayers(TRAILSCOPE_SOURCE_DIR);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(r.problems.empty()) << r.output;
    // Matched up to the colon, without a line number, so edits to that source file do not upset
    // the test.
    EXPECT_NE(r.output.find("layering: known: src/platform/render/WidgetPass.cpp:"), std::string::npos)
        << r.output;
    // 13 is the length of the verdict with its newline, so nothing may be printed after it.
    EXPECT_EQ(r.output.substr(r.output.size() - 13), "layering: ok\n");
}

// Wrong includes planted in a copy of the tree, in each layer and each rule, fail the check named
// with their file and line; the allowed ones planted beside them and the commented one do not. So
// do a known exception that is gone and an architecture page whose table left the order.
TEST(LayeringCheck, FailsOnEveryWrongIncludePlantedInACopyOfTheTree) {
    testsupport::TempDir root;
    CopySources(root.path());
    // The engine layer.
    Append(root / "src/platform/math/Math.h", "#include \"platform/scene/GameObject.h\"\n");
    Append(root / "src/platform/render/Camera.cpp",
           "#include \"platform/scene/Transform.h\"\n#include \"platform/ui/Button.h\"\n");
    Append(root / "src/platform/io/File.cpp", "#include \"data/SaveData.h\"\n");
    // Spacing around the # and angle brackets must not hide an include. The expected message shows
    // it without the leading indent.
    Append(root / "src/platform/gl/GlFont.cpp",
           "// #include \"content/Content.h\"\n  #  include <app/Main.h>\n");
    testsupport::WriteFile(root / "src/platform/widgets/Panel.h", "#pragma once\n");
    // The game folders.
    Append(root / "src/animals/GroundAniBase.cpp",
           "#include \"core/GameManager.h\"\n#include \"battle/WaveManager.h\"\n");
    Append(root / "src/core/GameManager.cpp", "#include \"content/Content.h\"\n");
    Append(root / "src/base/Signal.h", "  #  include <menus/UIController.h>\n");
    Append(root / "src/weapons/GameObjectPool.h", "#include \"core/GameManager.h\"\n");
    Append(root / "src/content/Content.cpp", "#include \"app/CommandLine.h\"\n");
    testsupport::WriteFile(root / "src/extras/Extra.h", "#pragma once\n");
    // Backend headers outside the engine layer; a standalone tool may use one.
    Append(root / "bench/engine.cpp", "#include <SDL.h>\n");
    Append(root / "fuzz/Guard.h", "#include <GL/gl.h>\n");
    Append(root / "tools/bake_navmesh.cpp", "#include <curl/curl.h>\n");
    testsupport::WriteFile(root / "tools/tone/tone.cpp", "#include <sndfile.h>\n");
    // The architecture page's game table with two rows swapped.
    std::string page = testsupport::ReadFile(TRAILSCOPE_SOURCE_DIR "/docs/ARCHITECTURE.md");
    const size_t data = page.find("| `data/` |"), core = page.find("| `core/` |");
    // The swap below takes core - data as a length, so the data row has to come first.
    ASSERT_TRUE(data != std::string::npos && core != std::string::npos && data < core);
    const size_t coreEnd = page.find('\n', core) + 1;
    // Puts the core row ahead of the text from the data row up to it: base, data, core, services
    // becomes base, core, data, services.
    page = page.substr(0, data) + page.substr(core, coreEnd - core) + page.substr(data, core - data) +
           page.substr(coreEnd);
    testsupport::WriteFile(root / "docs/ARCHITECTURE.md", page);
    // A known exception whose include is gone.
    const std::string engine = testsupport::ReadFile(root / "src/platform/scene/Engine.cpp");
    // The newline is part of the text, so cutting it out removes the whole line and leaves no
    // blank one.
    const std::string audio = "#include \"platform/audio/Audio.h\"\n";
    ASSERT_NE(engine.find(audio), std::string::npos);
    testsupport::WriteFile(
        root / "src/platform/scene/Engine.cpp",
        engine.substr(0, engine.find(audio)) + engine.substr(engine.find(audio) + audio.size()));

    // Looks the line number up in the planted copy, so the test survives changes in the length of
    // the real files. The text must equal a whole line, indent included, and the first match
    // counts. With no match the result holds ":?: ", which shows up in the failed comparison.
    auto lineOf = [&](const std::string& rel, const std::string& text) {
        std::istringstream in(testsupport::ReadFile(root / rel));
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (line == text) return rel + ":" + std::to_string(n) + ": ";
        }
        return rel + ":?: ";
    };
    const CheckRun r = CheckLayers(root.path());
    EXPECT_EQ(r.code, 1);
    // The order matters: unplaced folders, then src files by path, then backend headers, the
    // vanished exception and the page.
    const std::vector<std::string> expected = {
        "layering: src/extras: extras/ has no place in the game order (scripts/layers.txt)",
        "layering: src/platform/widgets: platform/widgets/ has no place in the engine order "
        "(scripts/layers.txt)",
        "layering: " + lineOf("src/animals/GroundAniBase.cpp", "#include \"battle/WaveManager.h\"") +
            "animals/ may not include battle/ (battle/ comes after animals/ in the include order): "
            "battle/WaveManager.h",
        "layering: " + lineOf("src/base/Signal.h", "  #  include <menus/UIController.h>") +
            "base/ may not include menus/ (menus/ comes after base/ in the include order): "
            "menus/UIController.h",
        "layering: " + lineOf("src/content/Content.cpp", "#include \"app/CommandLine.h\"") +
            "content/ may not include app/ (app/ sits above it): app/CommandLine.h",
        "layering: " + lineOf("src/core/GameManager.cpp", "#include \"content/Content.h\"") +
            "game code includes content/ or app/: #include \"content/Content.h\"",
        "layering: " + lineOf("src/platform/gl/GlFont.cpp", "  #  include <app/Main.h>") +
            "engine layer includes game code: #  include <app/Main.h>",
        "layering: " + lineOf("src/platform/io/File.cpp", "#include \"data/SaveData.h\"") +
            "engine layer includes game code: #include \"data/SaveData.h\"",
        "layering: " + lineOf("src/platform/math/Math.h", "#include \"platform/scene/GameObject.h\"") +
            "platform/math/ may not include platform/scene/ (platform/scene/ comes after platform/math/ in "
            "the "
            "engine order): platform/scene/GameObject.h",
        "layering: " + lineOf("src/platform/render/Camera.cpp", "#include \"platform/ui/Button.h\"") +
            "platform/render/ may not include platform/ui/ (platform/ui/ comes after platform/render/ in the "
            "engine order): platform/ui/Button.h",
        "layering: " + lineOf("src/weapons/GameObjectPool.h", "#include \"core/GameManager.h\"") +
            "a shared header includes only base/ and platform/: #include \"core/GameManager.h\"",
        "layering: " + lineOf("bench/engine.cpp", "#include <SDL.h>") +
            "backend header outside src/platform/: #include <SDL.h>",
        "layering: " + lineOf("fuzz/Guard.h", "#include <GL/gl.h>") +
            "backend header outside src/platform/: #include <GL/gl.h>",
        "layering: " + lineOf("tools/bake_navmesh.cpp", "#include <curl/curl.h>") +
            "backend header outside src/platform/: #include <curl/curl.h>",
        "layering: src/platform/scene/Engine.cpp: the known include of platform/audio/ is gone: take its "
        "line "
        "out of scripts/layers.txt",
        "layering: docs/ARCHITECTURE.md: the game table lists base core data services animals weapons battle "
        "crosspromo menus shop; scripts/layers.txt has base data core services animals weapons battle "
        "crosspromo "
        "menus shop",
    };
    // Comparing whole vectors makes an extra complaint fail the test just as a missing one does,
    // which is how the allowed includes are proved to pass.
    EXPECT_EQ(r.problems, expected) << r.output;
}

}  // namespace
