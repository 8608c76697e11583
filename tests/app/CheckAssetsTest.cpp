// trailscope --check-assets on the shipped assets and on a copy broken in several places.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// Runs the game binary with --check-assets as a child process and judges it by its exit code and
// the lines it prints. Check does one run and keeps stdout apart from stderr. The tests that need
// faults first copy the source assets into a temporary folder, then plant them there with Replace,
// direct writes or file removal, so the source folder keeps its content. One run meets many faults
// at once, and a test then looks for the line that belongs to each of them. A clean run gives code
// 0 and a single line, a run that finds problems code 2.
struct Result {
    int code;
    std::string out, err;
};

// With an empty `assets` the flag is left out and the binary picks its own folder. Standard error
// goes to a file in `data`, so `out` holds stdout alone and its lines can be counted.
Result Check(const std::string& assets, const std::string& data) {
    // The folder must exist before the command starts, because the shell opens the stderr file in
    // it before it runs the binary.
    fs::create_directories(data);
    std::string err = data + "/stderr.txt";
    std::string cmd = std::string(TRAILSCOPE_BINARY) + " --check-assets --data-dir '" + data + "'" +
                      (assets.empty() ? "" : " --assets-dir '" + assets + "'") + " 2>'" + err + "'";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // The pipe has been read to its end by now. Waiting sooner could hang, with the child blocked
    // on a full pipe.
    int status = pclose(p);
    std::ifstream e(err);
    std::stringstream es;
    es << e.rdbuf();
    // -1 stands for a child that did not exit by itself, such as one ended by a signal, and so
    // cannot be mistaken for a real exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, es.str()};
}

// Changes the first occurrence of `from` and leaves later ones. When the text is absent the
// assertion fails the test but returns from this helper alone: the file keeps its content and the
// caller goes on.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    s.replace(at, from.size(), to);
    // The temporary stream is closed at the end of this statement, so the new text is on disk
    // before the next step reads the file.
    std::ofstream(file, std::ios::binary) << s;
}
}  // namespace

TEST(CheckAssets, ShippedAssetsPassWithOneSummaryLine) {
    testsupport::TempDir data;
    Result r = Check("", data.path());
    EXPECT_EQ(r.code, 0) << r.out;
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    EXPECT_EQ(r.out.rfind("assets ok: 5 tables, ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find(" layouts"), std::string::npos);
}

TEST(CheckAssets, ABrokenCopyNamesEveryProblemByFileAndPlace) {
    testsupport::TempDir dir;
    fs::path assets = fs::path(dir.path()) / "assets";
    fs::copy(TRAILSCOPE_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    // The word lands in front of the number already in the cell, so 9 becomes lots9. The expected
    // line leaves the quote open after lots for that reason. The header counts as row 1, so the
    // row with id 1 is row 3.
    Replace(assets / "Datas/WeaponData.csv", "\n1,Marksman,", "\n1,Marksman,lots");
    // This renamed child does not show in the first run, where the bad sprite in the same layout
    // comes first. It is looked for in the second run below.
    Replace(assets / "ui/SuccessPanel.json", "\"name\": \"Get\"", "\"name\": \"Take\"");
    Replace(assets / "ui/SuccessPanel.json", "\"ui/panel_wood\"", "\"ui/no_such_card\"");
    Replace(assets / "scenes/4.json", "\"resolution\": ", "\"resolution\": 9");
    std::ofstream(assets / "sprites/broken.png") << "not a picture";
    std::ofstream(assets / "models/nature/pine.glb", std::ios::binary) << "glTF but not really";
    fs::remove(assets / "models/animals/rabbit.glb");
    fs::remove(assets / "models/weapons/SMG02.glb");
    std::ofstream(assets / "models/weapons/SR05.glb", std::ios::binary) << "glTF but not really";
    // The edit is in the template, but the expected line names the model: the clip the template
    // asks for is looked up among the clips of boar.glb.
    Replace(assets / "templates/boar.json", "\"clip\": \"Hit\"", "\"clip\": \"Flinch\"");
    // Walkable meshes: missing, baked from another level's ground, damaged.
    fs::remove(assets / "scenes/5.nav");
    // This mesh is a well-formed file, just made for the ground of scene 1, so it must be told
    // apart from the damaged one below. Without overwrite_existing the copy would throw, as the
    // target is there already.
    fs::copy_file(assets / "scenes/1.nav", assets / "scenes/3.nav", fs::copy_options::overwrite_existing);
    // The first line stays intact and the stray letter follows it, so recognising that line is not
    // enough to accept the file.
    Replace(assets / "scenes/6.nav", "trailscope-navmesh 1\n", "trailscope-navmesh 1\nx");
    // One layout holds a good and a bad text id, which shows that the report picks out the child
    // at fault and leaves its neighbour alone.
    std::ofstream(assets / "ui/Extra.json")
        << R"({"children": [{"name": "Known", "label": {"textId": 1043}}, {"name": "Unknown", "label": {"textId": 99}}]})";
    Result r = Check(assets.string(), (fs::path(dir.path()) / "data").string());
    EXPECT_EQ(r.code, 2) << r.out;
    for (const char* line : {
             "Datas/WeaponData: row 3, column 3 (Bullet): 'lots",
             "ui/SuccessPanel.json: bg/Body/Card: image.sprite: no sprite \"ui/no_such_card\"",
             "scenes/4.json: terrain.resolution: ",
             "sprites/broken.png: not a readable PNG",
             "ui/Extra.json: Unknown: label.textId: no text with id 99",
             "models/nature/pine.glb: not a glTF binary",
             "models/animals/rabbit.glb: model file is missing (species rabbit)",
             "models/animals/boar.glb: no clip \"Flinch\" for the state attacked",
             "models/weapons/SMG02.glb: model file is missing (weapon SMG02)",
             "models/weapons/SR05.glb: not a glTF binary",
             "scenes/5.nav: not baked yet (rebake with build/bake_navmesh)",
             "scenes/3.nav: baked from other ground or settings (rebake with build/bake_navmesh)",
             "scenes/6.nav: damaged (not a navigation mesh file) (rebake with build/bake_navmesh)",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // A weapon's model is one problem, however many displays and templates meet it.
    for (const char* file : {"models/weapons/SMG02.glb", "models/weapons/SR05.glb"}) {
        // Counts the mentions of the file, moving one character past each hit. The two weapon
        // files cover both ways to fail: SMG02 is gone and SR05 is unreadable.
        size_t n = 0;
        for (size_t at = r.out.find(file); at != std::string::npos; at = r.out.find(file, at + 1)) ++n;
        EXPECT_EQ(n, 1u) << file << "\n" << r.out;
    }
    // The sprite stops the menu's layout before its panel wakes; with the sprite mended the
    // missing child is what is left.
    Replace(assets / "ui/SuccessPanel.json", "\"ui/no_such_card\"", "\"ui/panel_wood\"");
    // The other faults are still in the copy, so this run is judged by its text and not by its
    // exit code.
    r = Check(assets.string(), (fs::path(dir.path()) / "data").string());
    EXPECT_NE(r.out.find("ui/SuccessPanel.json: bg/Body/Get: no such child"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Known"), std::string::npos) << r.out;  // a text id the table has is fine
}

// What the first check did not read or did not compare: the scenes the levels load, the level
// rows the generator needs, a texts table cut short, the fonts, the sound clips and the trees.
TEST(CheckAssets, LevelScenesLevelRowsTextsFontsSoundsAndTreesAreChecked) {
    testsupport::TempDir dir;
    fs::path assets = fs::path(dir.path()) / "assets";
    fs::copy(TRAILSCOPE_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    fs::remove(assets / "scenes/3.json");
    fs::remove(assets / "scenes/3.nav");
    // Keeps the first `lines` lines and `extra` bytes of the next one. The file needs at least
    // that many line breaks: a search that finds none gives npos, and adding 1 wraps the position
    // to 0. The text is read in full before the same file is truncated.
    auto cut = [](const fs::path& file, int lines, size_t extra) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string s = ss.str();
        size_t at = 0;
        for (int i = 0; i < lines; ++i) at = s.find('\n', at) + 1;
        in.close();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << s.substr(0, at + extra);
    };
    cut(assets / "Datas/ScendData.csv", 18, 0);      // the header and 17 levels
    cut(assets / "Datas/LanguageData.csv", 57, 12);  // half the texts, the last row cut mid-line
    // The font and the sound below begin with the right four-byte signature and go wrong after it,
    // so a look at the signature alone would let them pass.
    std::ofstream(assets / "fonts/wqy-microhei.ttc", std::ios::binary) << "ttcf but not really";
    std::ofstream(assets / "Audio/FINISH.ogg", std::ios::binary) << "OggS but not really";
    Replace(assets / "render/trees.json", "models/nature/birch.glb", "models/nature/no_birch.glb");
    Result r = Check(assets.string(), (fs::path(dir.path()) / "data").string());
    EXPECT_EQ(r.code, 2) << r.out;
    for (const char* line : {
             "scenes/3.json: missing (levels 3, 9, 15, ... load it)",
             "Datas/ScendData: the table has 17 levels; at least 30 are needed to generate the levels after "
             "them",
             "Datas/LanguageData: row 58: ",  // how many columns depends on where the cut falls
             "Datas/LanguageData: no row for ",
             "fonts/wqy-microhei.ttc: not a TrueType font",
             "Audio/FINISH: ",
             "render/trees.json: birch: no model file models/nature/no_birch.glb in the assets folder",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // Scene 1 was left alone, so a mention of it would be a false report.
    EXPECT_EQ(r.out.find("scenes/1.json"), std::string::npos) << r.out;
}
