#pragma once
#include "platform/gl/GlApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gl {

// Glyphs from TrueType fonts (stb_truetype), rasterised on first use into one atlas texture.
// The first font is the main one; later fonts fill in glyphs it lacks (Chinese, Japanese).
class GlFont {
public:
    struct Glyph {
        float x0, y0, x1, y1;  // quad around the pen position in pixels, y up from the baseline
        float u0, v0, u1, v1;  // v0 is the glyph's top row
        float advance;
    };

    GlFont();
    ~GlFont();
    // Loads what it can; false (and a message) only when no font at all could be read.
    bool Load(const std::vector<std::string>& files, std::string& error);
    bool loaded() const { return !fonts_.empty(); }

    // The glyph at `pixelSize` (rounded to a cached size; scale the quad by Scale()).
    const Glyph* Get(uint32_t codepoint, float pixelSize);
    static float BucketOf(float pixelSize);
    float Ascent(float pixelSize) const;
    float LineHeight(float pixelSize) const;
    GLuint texture() const { return texture_; }
    // How often the atlas filled up and started over (glyphs laid out before then are gone).
    int resets() const { return resets_; }

private:
    struct Face;
    bool Rasterise(uint32_t codepoint, int bucket, Glyph& out);
    void ResetAtlas();

    std::vector<std::unique_ptr<Face>> fonts_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    GLuint texture_ = 0;
    int atlasSize_ = 1024;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int resets_ = 0;
};

}  // namespace platform::gl
