#pragma once
#include "platform/gl/GlApi.h"

#include <string>
#include <vector>

#include "platform/gl/GlShader.h"
#include "platform/gl/GlTextureCache.h"
#include "platform/math/Math.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/WidgetPass.h"

namespace platform::gl {

// Draws the widgets of world-space canvases (the animals' health bars) inside a camera's 3D pass:
// depth-tested against the world so a tree hides a bar behind it, blended, not writing depth.
class GlWorldUiRenderer {
public:
    bool Init(GlTextureCache* textures, std::string& error);
    ~GlWorldUiRenderer();
    // The frame's world-space widgets (AppendAllWidgets), drawn by every screen camera.
    void SetWidgets(std::vector<WorldUiBatch> batches);
    void Draw(const Matrix4x4& viewProj, RenderStats& stats);

private:
    GlTextureCache* textures_ = nullptr;
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<WorldUiBatch> batches_;
};

}  // namespace platform::gl
