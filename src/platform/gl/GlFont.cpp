/*
 * Turns codepoints into textured quads with metrics. Load parses the fonts in order of preference.
 * Get then answers from a cache keyed by codepoint and size bucket, and has Rasterise pack missing
 * glyphs into the atlas row by row. When no room is left, ResetAtlas wipes texture and cache
 * together, which invalidates every glyph pointer and texture coordinate handed out before.
 * Loading, fetching and destroying make GL calls and need the context current.
 */
#include "platform/gl/GlFont.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/io/File.h"
#include "platform/log/Log.h"

namespace platform::gl {

// stb_truetype keeps a pointer into the font bytes instead of copying them, so data must stay
// unchanged for as long as info is used.
struct GlFont::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

GlFont::GlFont() = default;

GlFont::~GlFont() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GlFont::Load(const std::vector<std::string>& files, std::string& error) {
    for (const std::string& f : files) {
        std::string why;
        auto bytes = File::ReadAllText(f, &why);
        if (!bytes) {
            Log::Warning("font '" + f + "': cannot be read (" + why + ")");
            continue;
        }
        auto face = std::make_unique<Face>();
        face->data.assign(bytes->begin(), bytes->end());
        // The header is read before anything else: a short or empty file is not a font.
        if (face->data.size() < 12) {
            Log::Warning("font '" + f + "': not a TrueType font");
            continue;
        }
        int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);  // first face of a collection
        if (offset < 0 || static_cast<size_t>(offset) >= face->data.size() ||
            !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            Log::Warning("font '" + f + "': not a TrueType font");
            continue;
        }
        fonts_.push_back(std::move(face));
    }
    // Single bad files are only warned about and skipped; loading fails when none is left.
    if (fonts_.empty()) {
        error = "no usable font in assets/fonts";
        return false;
    }
    glGenTextures(1, &texture_);
    ResetAtlas();
    return true;
}

void GlFont::ResetAtlas() {
    // Zeroed so that the gaps between glyphs are blank when linear filtering samples across an
    // edge.
    std::vector<unsigned char> zero(static_cast<size_t>(atlasSize_) * atlasSize_, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glyphs_.clear();
    // The call from Load counts too, so a change in this number, not a nonzero value, shows that
    // the atlas started over.
    ++resets_;
    penX_ = penY_ = 1;
    rowHeight_ = 0;
}

float GlFont::BucketOf(float px) {
    static const float sizes[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};
    // Takes the first size that needs at most 12% enlargement: 13 stays with 12 (limit 13.44), 14
    // moves up to 16. Anything larger than the table gets 128.
    for (float s : sizes)
        if (px <= s * 1.12f) return s;
    return 128;
}

// Measured on the first font alone, so the baseline stays put when a later font supplies a glyph.
float GlFont::Ascent(float px) const {
    if (fonts_.empty()) return px;
    int a, d, g;
    stbtt_GetFontVMetrics(&fonts_[0]->info, &a, &d, &g);
    return a * stbtt_ScaleForPixelHeight(&fonts_[0]->info, px);
}

float GlFont::LineHeight(float px) const {
    if (fonts_.empty()) return px;
    int a, d, g;
    stbtt_GetFontVMetrics(&fonts_[0]->info, &a, &d, &g);
    // The descent d is negative, so subtracting it adds height. With a = 800, d = -200, g = 90 and
    // px = 20 the scale is 0.02 and the result 21.8.
    return (a - d + g) * stbtt_ScaleForPixelHeight(&fonts_[0]->info, px);
}

const GlFont::Glyph* GlFont::Get(uint32_t cp, float pixelSize) {
    if (fonts_.empty()) return nullptr;
    int bucket = static_cast<int>(BucketOf(pixelSize));
    // The bucket fits in the low byte, since the largest is 128. Codepoint 65 at 16 gives 65 * 256
    // + 16 = 16656.
    uint64_t key = (static_cast<uint64_t>(cp) << 8) | static_cast<uint64_t>(bucket);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    Glyph g{};
    if (!Rasterise(cp, bucket, g)) {
        // A full atlas starts over; glyphs needed again come back on their next use.
        ResetAtlas();
        // A second failure means the glyph does not fit even into an empty atlas.
        if (!Rasterise(cp, bucket, g)) return nullptr;
    }
    return &(glyphs_[key] = g);
}

bool GlFont::Rasterise(uint32_t cp, int bucket, Glyph& out) {
    Face* face = fonts_[0].get();
    int index = 0;
    for (auto& f : fonts_) {
        // Index 0 means the font lacks the glyph. If all of them do, the first font's own
        // missing-glyph shape is drawn.
        index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
        if (index) {
            face = f.get();
            break;
        }
    }
    float scale = stbtt_ScaleForPixelHeight(&face->info, static_cast<float>(bucket));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face->info, index, &adv, &lsb);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&face->info, index, scale, scale, &x0, &y0, &x1, &y1);
    // A space has an empty box: nothing is uploaded, but its advance still counts.
    int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    // With penX_ at 1010 a glyph 20 wide would end past 1024, so it starts a new row below the
    // tallest glyph of this one.
    if (penX_ + w + 1 >= atlasSize_) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 >= atlasSize_) return false;
    if (w > 0 && h > 0) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&face->info, px.data(), w, h, w, scale, scale, index);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, px.data());
    }
    float inv = 1.0f / static_cast<float>(atlasSize_);
    out.x0 = static_cast<float>(x0);
    out.x1 = static_cast<float>(x1);
    // stb's y grows downwards from the baseline, so the ends swap and change sign: y0 = -12, y1 =
    // 3 becomes bottom -3, top 12.
    out.y0 = static_cast<float>(-y1);  // bottom
    out.y1 = static_cast<float>(-y0);  // top
    out.u0 = penX_ * inv;
    out.u1 = (penX_ + w) * inv;
    out.v0 = penY_ * inv;
    out.v1 = (penY_ + h) * inv;
    out.advance = adv * scale;
    // The extra texel keeps neighbours from bleeding into each other under linear filtering.
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

}  // namespace platform::gl
