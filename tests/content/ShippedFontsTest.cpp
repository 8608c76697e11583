#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/DataManager.h"
#include "menus/RankNames.h"
#include "platform/io/Paths.h"

// The browser build ships the fonts cut down to the characters the game's texts use
// (tools/web_assets.py). Every text of every language must still draw from them.
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Face {
    std::string bytes;
    stbtt_fontinfo info{};
};

std::unique_ptr<Face> OpenFace(const fs::path& p) {
    auto f = std::make_unique<Face>();
    f->bytes = ReadFile(p);
    const auto* data = reinterpret_cast<const unsigned char*>(f->bytes.data());
    const int offset = f->bytes.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, data, offset)) return nullptr;
    return f;
}

// Code points of a UTF-8 text; a broken sequence gives U+FFFD.
std::vector<uint32_t> CodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

class ShippedFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"DejaVuSans.ttf", "wqy-microhei.ttc"}) {
            auto face = OpenFace(fs::path(TRAILSCOPE_SHIPPED) / "assets/fonts" / name);
            ASSERT_TRUE(face) << "no shipped font " << name << " in " << TRAILSCOPE_SHIPPED;
            shipped.push_back(std::move(face));
        }
    }

    bool Draws(uint32_t cp) const {
        for (const auto& f : shipped)
            if (stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp))) return true;
        return false;
    }

    // Every character of `text` the fonts lack, as "U+XXXX" (spaces and controls draw nothing).
    std::string Missing(const std::string& text) const {
        std::string out;
        for (uint32_t cp : CodePoints(text)) {
            if (cp < 0x20 || cp == 0xFFFD || Draws(cp)) continue;
            char buf[16];
            std::snprintf(buf, sizeof buf, " U+%04X", cp);
            out += buf;
        }
        return out;
    }

    std::vector<std::unique_ptr<Face>> shipped;
};

void StringsOf(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    if (j.is_object() || j.is_array())
        for (const auto& v : j) StringsOf(v, out);
}

TEST_F(ShippedFontsTest, EveryTableTextLayoutAndRankNameDraws) {
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    size_t texts = 0;
    // Every cell of every table: the texts table in all its languages, species, trophies, weapons.
    for (const char* table : {"LanguageData", "EnemyData", "TrophyData", "WeaponData", "ScendData"}) {
        const game::DataTable t = game::DataManager::LoadData(table);
        ASSERT_FALSE(t.rows().empty()) << table;
        for (const auto& row : t.rows())
            for (const auto& [column, value] : row.fields) {
                ++texts;
                EXPECT_EQ(Missing(value), "")
                    << table << " row " << row.key << " " << column << ": " << value;
            }
    }
    // Every string in the panel layouts (labels, fixed captions).
    for (const auto& entry : fs::directory_iterator(fs::path(TRAILSCOPE_SOURCE_ASSETS) / "ui")) {
        if (entry.path().extension() != ".json") continue;
        std::vector<std::string> strings;
        StringsOf(nlohmann::json::parse(ReadFile(entry.path())), strings);
        for (const std::string& s : strings) {
            ++texts;
            EXPECT_EQ(Missing(s), "") << entry.path().filename() << ": " << s;
        }
    }
    for (const std::string& name : game::RankNames()) {
        ++texts;
        EXPECT_EQ(Missing(name), "") << "rank name " << name;
    }
    EXPECT_GT(texts, 1000u);
    // What a player types or a price shows: all of printable ASCII and Latin-1.
    for (uint32_t cp = 0x21; cp < 0x100; ++cp)
        if (cp < 0x7F || cp > 0xA0) EXPECT_TRUE(Draws(cp)) << "U+" << std::hex << cp;
}

TEST_F(ShippedFontsTest, TheFontsAreCutDownToWhatTheGameShows) {
    const auto full = OpenFace(fs::path(TRAILSCOPE_SOURCE_ASSETS) / "fonts/wqy-microhei.ttc");
    ASSERT_TRUE(full);
    // A common Chinese character no text uses: the full font has it, the shipped ones do not.
    const uint32_t unused = 0x9F8D;  // 龍
    EXPECT_NE(stbtt_FindGlyphIndex(&full->info, static_cast<int>(unused)), 0);
    EXPECT_FALSE(Draws(unused));
    EXPECT_LT(shipped[1]->bytes.size(), full->bytes.size() / 10);
}

}  // namespace
