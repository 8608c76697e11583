/*
 * Loads sprites in two stages. Open scans a folder, reading only image sizes and the borders in
 * sprites.json, and collects faults in problems_ so that one bad file does not cost the others.
 * The first Find or pages() call then runs Build, which decodes the pixels and has Pack lay them
 * out on pages and fill in each frame's page and uv. Open discards all frames and pages, so
 * pointers obtained earlier must not be kept across it; generation_ rises at both stages to show
 * that the contents changed.
 */
#include "platform/render/SpriteAtlas.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/io/JsonReader.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
constexpr int kMaxSide = 4096;  // larger PNGs are refused rather than filling memory

// The name is the path below root with forward slashes: "ui/x.png" becomes "ui/x". Cutting four
// characters relies on IsPng having accepted the file first.
std::string NameOf(const fs::path& root, const fs::path& file) {
    auto u8 = fs::relative(file, root).generic_u8string();
    std::string rel(u8.begin(), u8.end());
    return rel.substr(0, rel.size() - 4);  // without ".png"
}

bool IsPng(const fs::path& p) {
    std::string ext = p.extension().string();
    // Takes unsigned char because tolower is undefined for negative values, which plain char can
    // hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}
}  // namespace

SpriteAtlas& SpriteAtlas::Current() {
    static SpriteAtlas atlas;
    static std::string assets;  // the assets folder it was opened for (compared without allocating)
    // Reopens the atlas when the assets path changes, which drops the frames of the previous
    // folder.
    if (atlas.folder_.empty() || assets != Paths::AssetsPath()) {
        assets = Paths::AssetsPath();
        atlas.Open(assets + "/sprites");
    }
    return atlas;
}

void SpriteAtlas::Open(const std::string& folder) {
    // Set before the folder is checked, so Current does not scan again on each call when the
    // folder is missing.
    folder_ = folder;
    frames_.clear();
    problems_.clear();
    pages_.clear();
    built_ = false;
    ++generation_;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;  // a game without sprites draws flat colours
    fs::path root(folder);
    // Messages name files as the assets folder does ("sprites/ui/x.png"), not by absolute path.
    const std::string shown = root.filename().string() + "/";
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || !IsPng(it->path())) continue;
        SpriteFrame f;
        f.name = NameOf(root, it->path());
        f.file = it->path().string();
        int n = 0;
        // Reads the size without decoding the pixels; Build later compares the decoded size with
        // it.
        if (!stbi_info(f.file.c_str(), &f.width, &f.height, &n)) {
            problems_.push_back(shown + f.name + ".png: not a readable PNG (" + stbi_failure_reason() + ")");
            continue;
        }
        if (f.width > kMaxSide || f.height > kMaxSide) {
            problems_.push_back(shown + f.name + ".png: " + std::to_string(f.width) + "x" +
                                std::to_string(f.height) + " is larger than " + std::to_string(kMaxSide) +
                                " pixels a side");
            continue;
        }
        frames_[f.name] = f;
    }

    const std::string metaFile = folder + "/sprites.json", meta = shown + "sprites.json";
    // Without this file the sprites stay usable and keep their default border.
    if (!fs::is_regular_file(metaFile, ec)) return;
    std::ifstream in(metaFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Other per-sprite facts (a flag's country) may sit next to the border; only the border is ours.
    std::vector<std::pair<std::string, JsonNode>> entries;
    try {
        JsonNode top = JsonDocument::Parse(ss.str(), meta).Root();
        if (!top.IsObject()) top.Fail("expected an object of sprite names");
        entries = top.Members(100000);
    } catch (const JsonError& e) {
        // If the file as a whole cannot be read as JSON, no borders are applied, but the sprites
        // found above remain.
        problems_.push_back(e.what());
        return;
    }
    for (auto& [name, entry] : entries) {
        // Each entry has its own try, so a bad one loses only its own border. The steps below rely
        // on Fail throwing: f is dereferenced after the check against end().
        try {
            auto f = frames_.find(name);
            if (f == frames_.end()) entry.Fail("no sprite of that name (no " + name + ".png)");
            if (!entry.IsObject()) entry.Fail("expected an object");
            auto b = entry.Find("border");
            if (!b) continue;
            auto parts = b->Elements(4);
            if (parts.size() != 4) b->Fail("expected four numbers [left, bottom, right, top]");
            float v[4];
            for (size_t i = 0; i < 4; ++i) v[i] = parts[i].AsFloat(0, static_cast<float>(kMaxSide));
            // Opposite borders may meet but not overlap: on a sprite 64 wide, 32 + 32 passes and
            // 40 + 30 is refused.
            if (v[0] + v[2] > f->second.width || v[1] + v[3] > f->second.height)
                b->Fail("wider than the sprite (" + std::to_string(f->second.width) + "x" +
                        std::to_string(f->second.height) + ")");
            f->second.border = {v[0], v[1], v[2], v[3]};
        } catch (const JsonError& e) {
            problems_.push_back(e.what());
        }
    }
}

// Gives size and border without triggering Build, so page and uv may not be filled in yet.
const SpriteFrame* SpriteAtlas::Info(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

const SpriteFrame* SpriteAtlas::Find(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return nullptr;
    // Build updates the frames in place, so the iterator found above still points at the finished
    // entry.
    if (!built_) Build();
    return &it->second;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (auto& [n, f] : frames_) out.push_back(n);
    return out;
}

const std::vector<SpriteAtlas::Page>& SpriteAtlas::pages() {
    if (!built_) Build();
    return pages_;
}

void SpriteAtlas::Build() {
    // Set first, so a sprite that fails to decode is not tried again until the next Open.
    built_ = true;
    ++generation_;
    pages_.clear();
    std::vector<SpriteFrame*> order;
    std::vector<std::vector<unsigned char>> pixels;
    for (auto& [n, f] : frames_) {
        // Stays -1 for a sprite whose pixels cannot be used, which marks it as being on no page.
        f.page = -1;
        int w = 0, h = 0, c = 0;
        unsigned char* px = stbi_load(f.file.c_str(), &w, &h, &c, 4);
        // A file replaced since Open may have another size, which would no longer match the stored
        // border or the space Pack reserves.
        if (!px || w != f.width || h != f.height) {
            Log::Warning("sprite '" + n + "': " + (px ? "changed size" : stbi_failure_reason()) +
                         "; drawn as its colour alone");
            if (px) stbi_image_free(px);
            continue;
        }
        pixels.emplace_back(px, px + static_cast<size_t>(w) * h * 4);
        stbi_image_free(px);
        // Pushed together with its pixels, since Pack pairs the two lists by index.
        order.push_back(&f);
    }
    Pack(order, pixels);
}

// Shelf packing, tallest first: rows of sprites left to right, a new page when one is full.
void SpriteAtlas::Pack(std::vector<SpriteFrame*>& order, std::vector<std::vector<unsigned char>>& pixels) {
    // Sorts indices rather than frames, so order and pixels stay paired; the stable sort keeps
    // sprites of equal height in their incoming order.
    std::vector<size_t> idx(order.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(),
                     [&](size_t a, size_t b) { return order[a]->height > order[b]->height; });
    const int pad = kPadding;
    int penX = 0, penY = 0, shelf = 0;
    auto newPage = [&](int w, int h) {
        Page p;
        p.width = w;
        p.height = h;
        p.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        pages_.push_back(std::move(p));
        penX = penY = shelf = 0;
    };
    for (size_t k : idx) {
        SpriteFrame& f = *order[k];
        int bw = f.width + 2 * pad, bh = f.height + 2 * pad;
        if (bw > kPageSize || bh > kPageSize) {
            newPage(bw, bh);  // a sprite bigger than a page gets a page of its own
        } else {
            // A last page of another width belongs to one oversized sprite, so a shared page is
            // started after it.
            if (pages_.empty() || pages_.back().width != kPageSize) newPage(kPageSize, kPageSize);
            // Wraps before the height test, which needs the new penY. On a page 100 wide, boxes of
            // 60x40, 50x30 and 45x20 land at (0,0), (0,40) and (50,40).
            if (penX + bw > kPageSize) {
                penX = 0;
                penY += shelf;
                shelf = 0;
            }
            if (penY + bh > kPageSize) newPage(kPageSize, kPageSize);
        }
        Page& page = pages_.back();
        const unsigned char* src = pixels[k].data();
        // Copy with the edge pixels repeated into the padding.
        for (int y = -pad; y < f.height + pad; ++y) {
            // Rows in the padding take the nearest sprite row, so filtered sampling at an edge
            // blends with the sprite's own colour and not a neighbour's.
            int sy = std::clamp(y, 0, f.height - 1);
            unsigned char* row = &page.rgba[(static_cast<size_t>(penY + pad + y) * page.width + penX) * 4];
            for (int x = -pad; x < f.width + pad; ++x) {
                int sx = std::clamp(x, 0, f.width - 1);
                std::memcpy(row + (x + pad) * 4, src + (static_cast<size_t>(sy) * f.width + sx) * 4, 4);
            }
        }
        f.page = static_cast<int>(pages_.size()) - 1;
        float W = static_cast<float>(page.width), H = static_cast<float>(page.height);
        float x0 = static_cast<float>(penX + pad), y0 = static_cast<float>(penY + pad);
        // Order is left, bottom, right, top, with v counted from the page's first row, so bottom
        // is the larger value. A 64x32 sprite at pen (0,0) with padding 2 on a 256 page gets
        // 2/256, 34/256, 66/256, 2/256.
        f.uv = {x0 / W, (y0 + f.height) / H, (x0 + f.width) / W, y0 / H};
        penX += bw;
        shelf = std::max(shelf, bh);
        if (page.width != kPageSize) penY = kPageSize;  // an own page is full at once
    }
}

}  // namespace platform
