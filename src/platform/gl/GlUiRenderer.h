#pragma once
#include <GL/glew.h>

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
// list-view clipping by scissor. Runs of the same texture and clip become one draw call.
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
    void Flush(RenderStats& stats);

    GlTextureCache* textures_ = nullptr;
    GlFont font_;
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<UiVertex> pending_;
    GLuint pendingTex_ = 0;
    int pendingMode_ = 0;
    std::optional<UiRect> pendingClip_;
    int screenW_ = 1, screenH_ = 1;
};

}  // namespace platform::gl
