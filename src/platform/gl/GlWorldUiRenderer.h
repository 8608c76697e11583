#pragma once
#include <GL/glew.h>

#include <string>

#include "platform/gl/GlShader.h"
#include "platform/gl/GlTextureCache.h"
#include "platform/math/Math.h"
#include "platform/render/RenderBackend.h"

namespace platform::gl {

// Draws the widgets of world-space canvases (the animals' health bars) inside a camera's 3D pass:
// depth-tested against the world so a tree hides a bar behind it, blended, not writing depth.
class GlWorldUiRenderer {
public:
    bool Init(GlTextureCache* textures, std::string& error);
    ~GlWorldUiRenderer();
    // Collects the world-space widgets once per frame (call before the cameras render).
    void BeginFrame();
    void Draw(const Matrix4x4& viewProj, RenderStats& stats);

private:
    GlTextureCache* textures_ = nullptr;
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace platform::gl
