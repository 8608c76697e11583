#pragma once
#include "platform/gl/GlApi.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/GlFont.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/GlTextureCache.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/UiRenderList.h"

namespace platform::gl {

// Draws a UI draw list over the 3D view: textured and flat triangles, text from the font atlas,
// list-view clipping by scissor. One draw call per run of the same image texture (an atlas page)
// and clip; labels and flat boxes in between do not break a run.
class GlUiRenderer {
public:
    bool Init(GlTextureCache* textures, const std::vector<std::string>& fontFiles, std::string& error);
    ~GlUiRenderer();
    void Draw(const UiRenderList& list, int screenW, int screenH, RenderStats& stats);

    // Lays text out as glyph quads.
    void LayoutText(const UiCommand& cmd, std::vector<UiVertex>& out);
    // Width in pixels of one line of UTF-8 text at `pixelSize` (labels measure with it to wrap).
    float MeasureText(std::string_view text, float pixelSize);

private:
    struct GlUiVertex {
        Vector2 position;
        Vector2 uv;
        Color color;
        float mode;  // 0 image, 1 glyph, 2 flat colour
    };
    void Flush(RenderStats& stats);

    GlTextureCache* textures_ = nullptr;
    GlFont font_;
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<GlUiVertex> pending_;
    GLuint pendingTex_ = 0;  // 0 while the pending draw needs no image texture
    std::optional<UiRect> pendingClip_;
    int screenW_ = 1, screenH_ = 1;
};

}  // namespace platform::gl
