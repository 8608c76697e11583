// The sprite atlas: names from paths, borders from sprites.json, and pixels where the uvs say.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/render/SpriteAtlas.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// A w x h PNG whose every pixel is distinct: red = x, green = y, blue = seed.
void WritePng(const std::string& path, int w, int h, unsigned char seed) {
    // stb's PNG writer opens the path with a plain file open and makes no folders, so names such
    // as "ui/b.png" need theirs created first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Coordinates are cut to a byte, so they wrap: column 260 of a 300-wide sprite is
            // stored as 4. The pixel test therefore compares against x % 256 and y % 256.
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x), p[1] = static_cast<unsigned char>(y), p[2] = seed,
            p[3] = 255;
        }
    ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4));
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Rows are stored one after another, four bytes to a pixel. Nothing checks x and y, so callers
// must stay inside the page.
const unsigned char* PagePixel(const SpriteAtlas::Page& p, int x, int y) {
    return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
}

}  // namespace

TEST(SpriteAtlasTest, NamesAreRelativePathsAndBordersComeFromTheMetaFile) {
    testsupport::TempDir dir;
    WritePng(dir / "a.png", 4, 4, 1);
    WritePng(dir / "ui/b.png", 8, 6, 2);
    WritePng(dir / "Tree/设置1.png", 5, 5, 3);
    WriteText(dir / "bad.png", "not a picture");
    // Each entry but "ui/b" should produce one problem. For "a", each border fits the 4-pixel
    // width alone, but the two sides together take 3 + 3 = 6.
    WriteText(dir / "sprites.json", R"({
        "ui/b": {"border": [2, 1, 3, 2]},
        "ghost": {"border": [1, 1, 1, 1]},
        "a": {"border": [3, 0, 3, 0]},
        "Tree/设置1": {"border": [1, "x", 1, 1]},
        "ui/b ": {"note": "unknown names are reported"}
    })");
    SpriteAtlas atlas;
    atlas.Open(dir.path());
    // Names drop the extension, keep the folder, and come in byte order, which puts "T" before
    // "a". The unreadable bad.png gets no name.
    EXPECT_EQ(atlas.Names(), (std::vector<std::string>{"Tree/设置1", "a", "ui/b"}));
    ASSERT_NE(atlas.Info("ui/b"), nullptr);
    EXPECT_EQ(atlas.Info("ui/b")->border, Vector4(2, 1, 3, 2));
    EXPECT_EQ(atlas.Info("ui/b")->width, 8);
    EXPECT_FALSE(atlas.Info("a")->sliced());  // its border was refused
    EXPECT_FALSE(atlas.built());              // opening reads no pixels

    auto has = [&](const std::string& fragment) {
        const auto& p = atlas.problems();
        return std::any_of(p.begin(), p.end(),
                           [&](const std::string& s) { return s.find(fragment) != std::string::npos; });
    };
    // One problem for bad.png plus four for sprites.json. The exact count also shows that the
    // valid "ui/b" entry is not reported.
    EXPECT_EQ(atlas.problems().size(), 5u);
    EXPECT_TRUE(has("bad.png: not a readable PNG"));
    EXPECT_TRUE(has("sprites.json: ghost: no sprite of that name"));
    EXPECT_TRUE(has("sprites.json: a.border: wider than the sprite (4x4)"));
    EXPECT_TRUE(has("sprites.json: Tree/设置1.border[1]: "));
    EXPECT_TRUE(has("sprites.json: ui/b : no sprite of that name"));
}

TEST(SpriteAtlasTest, EverySpritesPixelsLieWhereItsUvsPointWithTheEdgesRepeatedAround) {
    testsupport::TempDir dir;
    // More than one page's worth: 40 sprites of 300 x 300 pixels, plus small ones.
    for (int i = 0; i < 40; ++i)
        WritePng(dir / ("big/" + std::to_string(i) + ".png"), 300, 300, static_cast<unsigned char>(i));
    WritePng(dir / "small.png", 7, 3, 200);
    SpriteAtlas atlas;
    atlas.Open(dir.path());
    // Build has not been called. Open leaves the atlas unbuilt, as the test above checks, so
    // asking for the pages is what packs them.
    const auto& pages = atlas.pages();
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::array<int, 5>> placed;  // page, x0, y0, x1, y1
    for (const std::string& name : atlas.Names()) {
        SCOPED_TRACE(name);
        const SpriteFrame* f = atlas.Find(name);
        ASSERT_GE(f->page, 0);
        const auto& page = pages[static_cast<size_t>(f->page)];
        // Rounding rather than truncating matters: a uv times the page width may land just under
        // the whole pixel, and truncation would then be one column off.
        int x0 = static_cast<int>(std::lround(f->uv.x * page.width));
        // Here uv.w is the smaller v and uv.y the larger, so the height comes from uv.y minus
        // uv.w, and sprite row 0 lies at page row `top`.
        int top = static_cast<int>(std::lround(f->uv.w * page.height));  // v of the top edge
        EXPECT_EQ(std::lround(f->uv.z * page.width) - x0, f->width);
        EXPECT_EQ(std::lround(f->uv.y * page.height) - top, f->height);
        // Recovers the seed given to WritePng: "big/12" loses its first four characters and yields
        // 12. The big sprites use 0 to 39, so 200 marks the small one unmistakably.
        unsigned char seed = name == "small" ? 200 : static_cast<unsigned char>(std::stoi(name.substr(4)));
        // Sampling every 7th row and 5th column reads 43 * 60 = 2580 pixels of a big sprite
        // instead of 90,000.
        for (int y = 0; y < f->height; y += 7)
            for (int x = 0; x < f->width; x += 5) {
                const unsigned char* p = PagePixel(page, x0 + x, top + y);
                ASSERT_EQ(p[0], x % 256);
                ASSERT_EQ(p[1], y % 256);
                ASSERT_EQ(p[2], seed);
            }
        // The padding repeats the edge: left of column 0 is column 0, above row 0 is row 0.
        EXPECT_EQ(PagePixel(page, x0 - SpriteAtlas::kPadding, top + 2)[1], 2);
        EXPECT_EQ(PagePixel(page, x0 - 1, top + 2)[0], 0);
        EXPECT_EQ(PagePixel(page, x0 + 1, top - 1)[1], 0);
        placed.push_back({f->page, x0, top, x0 + f->width, top + f->height});
    }
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const auto &a = placed[i], &b = placed[j];
            // Right and bottom edges are exclusive, so sprites spanning 0..300 and 300..600 touch
            // without overlapping. Only sprites on the same page can collide.
            bool overlap = a[0] == b[0] && a[1] < b[3] && b[1] < a[3] && a[2] < b[4] && b[2] < a[4];
            EXPECT_FALSE(overlap) << i << " and " << j;
        }
    int before = atlas.generation();
    atlas.Build();
    EXPECT_NE(atlas.generation(), before);  // a rebuild tells the backend to upload again
}
