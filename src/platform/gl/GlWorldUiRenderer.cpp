/*
 * Draws batches of world-space widget triangles into a camera's picture. SetWidgets stores the
 * frame's batches, and Draw streams them one after another through a single vertex buffer. The
 * batches stay stored after a Draw, so several cameras can draw the same set. Init must have
 * succeeded first, with a current GL context.
 */
#include "platform/gl/GlWorldUiRenderer.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/gl/GlShaderSources.h"  // made from shaders/*.glsl at build time

namespace platform::gl {

bool GlWorldUiRenderer::Init(GlTextureCache* textures, std::string& error) {
    textures_ = textures;
    // Fails before any GL object is made, leaving both ids 0, which the destructor skips.
    if (!shader_.Build("world-ui", kWorldUiVs, kWorldUiFs, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so vbo_ has to be bound before the
    // pointers are set.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldUiVertex),
                          reinterpret_cast<void*>(offsetof(WorldUiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldUiVertex),
                          reinterpret_cast<void*>(offsetof(WorldUiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldUiVertex),
                          reinterpret_cast<void*>(offsetof(WorldUiVertex, color)));
    glBindVertexArray(0);
    return true;
}

GlWorldUiRenderer::~GlWorldUiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

void GlWorldUiRenderer::SetWidgets(std::vector<WorldUiBatch> batches) { batches_ = std::move(batches); }

void GlWorldUiRenderer::Draw(const Matrix4x4& viewProj, RenderStats& stats) {
    if (batches_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Batches are tested against the world but not against each other: with no depth written, a
    // later batch blends over an earlier one.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // seen from either side
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target's coverage survives: alpha 0.5 over 1 gives 0.5 + 1
    // * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    glUniformMatrix4fv(shader_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(shader_.Loc("uTex"), 0);
    glBindVertexArray(vao_);
    // A vertex array does not restore this binding, and glBufferData below writes to whatever is
    // bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glActiveTexture(GL_TEXTURE0);
    // Flat batches between two of the same texture would split it: draw in order, one call per batch.
    for (const WorldUiBatch& b : batches_) {
        bool flat = b.texture.flat();
        glUniform1i(shader_.Loc("uFlat"), flat ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, flat ? textures_->White() : textures_->Of(b.texture));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(WorldUiVertex)),
                     b.vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
        stats.drawCalls++;
        stats.triangles += static_cast<int>(b.vertices.size() / 3);
    }
    glBindVertexArray(0);
    // glClear obeys the depth mask, so leaving it off would keep a later clear from resetting
    // depth. Blending stays on and culling off for whatever draws next.
    glDepthMask(GL_TRUE);
}

}  // namespace platform::gl
