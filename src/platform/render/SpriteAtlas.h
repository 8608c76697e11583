#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

// One sprite: a PNG under the sprites folder, named by its path there without ".png"
// ("ui/button_green"), with its nine-slice border and, once the atlas is built, its place on a page.
struct SpriteFrame {
    std::string name;
    std::string file;
    int width = 0, height = 0;   // pixels of the PNG
    Vector4 border{0, 0, 0, 0};  // nine-slice inset in pixels: left, bottom, right, top
    int page = -1;               // atlas page; -1 until built or when the PNG does not decode
    Vector4 uv{0, 0, 1, 1};      // u of the left edge, v of the bottom, u of the right, v of the top
    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

// Every sprite of the game packed at load time into a few large RGBA pages, so a panel made of
// many sprites draws from one texture. Opening only lists the files and reads their sizes and
// sprites.json; the pixels are decoded and packed on the first request that needs them.
class SpriteAtlas {
public:
    struct Page {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;  // row 0 is the top of the page
    };
    static constexpr int kPageSize = 2048;
    static constexpr int kPadding = 4;  // edge pixels repeated around each sprite (filtering, mipmaps)

    // The sprites of <assets>/sprites, opened on first use (and again when the assets folder moved).
    static SpriteAtlas& Current();

    // Lists `folder` (recursively) and reads `folder`/sprites.json. Problems (a PNG that does not
    // read, a border entry without a sprite, a bad border) are kept in problems(), never thrown.
    void Open(const std::string& folder);
    const std::string& folder() const { return folder_; }

    bool Has(const std::string& name) const { return frames_.count(name) != 0; }
    // The sprite's size and border; nullptr when there is no such sprite. Does not build.
    const SpriteFrame* Info(const std::string& name) const;
    // The sprite with its place on a page, building the pages first if needed.
    const SpriteFrame* Find(const std::string& name);
    std::vector<std::string> Names() const;
    const std::vector<std::string>& problems() const { return problems_; }

    void Build();
    bool built() const { return built_; }
    const std::vector<Page>& pages();
    int generation() const { return generation_; }  // changes whenever the pages are rebuilt

private:
    void Pack(std::vector<SpriteFrame*>& order, std::vector<std::vector<unsigned char>>& pixels);
    std::string folder_;
    std::map<std::string, SpriteFrame> frames_;
    std::vector<std::string> problems_;
    std::vector<Page> pages_;
    bool built_ = false;
    int generation_ = 0;
};

}  // namespace platform
