/*
 * Draws loaded models with instancing. Gather culls the model renderers, picks a level of detail
 * and groups the rest into batches, packing the joint matrices of skinned ones into a single float
 * texture. DrawShadows and Draw then replay the caster and the visible batches through DrawList,
 * so both show the result of the latest Gather. Batches point into the cache of GPU models that
 * GpuFor fills; EndFrame prunes that cache and therefore belongs after the last draw of a frame.
 */
#include "platform/gl/GlModelPass.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/GlShaderSources.h"  // made from shaders/*.glsl at build time
#include "platform/gl/GlTextureCache.h"
#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/GameObject.h"

namespace platform::gl {

namespace {

constexpr int kJointTexWidth = 1024;  // texels a row: 256 matrices, so no matrix wraps a row

// Mirrored axes count by their size, so a bounding sphere scaled by this still covers an unevenly
// scaled model: (1, -3, 2) gives 3.
float MaxScale(const Transform& t) {
    Vector3 s = glm::abs(t.lossyScale());
    return std::max({s.x, s.y, s.z});
}

}  // namespace

bool GlModelPass::Init(GlTextureCache* textures, const std::string& fragment, std::string& error) {
    textures_ = textures;
    // The skinning is shared by the lit and the shadow shader: up to four joints a vertex.
    if (!shader_.Build("model", std::string(kSkinning) + kModelVsMain, fragment, error) ||
        !shadowShader_.Build("model shadow", std::string(kSkinning) + kModelShadowVsMain, kShadowFs, error))
        return false;
    glGenBuffers(1, &instanceVbo_);
    glGenTextures(1, &jointTex_);
    glBindTexture(GL_TEXTURE_2D, jointTex_);
    // The texels are matrix data, so they must not be blended. GLES 3.0 cannot filter 32-bit float
    // textures anyway, and the default minifying filter would expect mipmaps and leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

GlModelPass::~GlModelPass() {
    for (auto& [k, g] : models_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    // Both names are still 0 when Init stopped at a shader.
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (jointTex_) glDeleteTextures(1, &jointTex_);
}

// Looks a model up by address and builds its buffers on a miss. The pointer it returns is kept in
// batches: unordered_map leaves its elements in place when it rehashes, so the pointer lasts until
// that entry is erased.
GlModelPass::GpuModel* GlModelPass::GpuFor(const std::shared_ptr<const Model>& m) {
    auto it = models_.find(m.get());
    if (it != models_.end()) {
        // A model freed and another loaded at the same address must not reuse the old buffers.
        if (it->second.source.lock() == m) {
            it->second.lastUsedFrame = frame_;
            return &it->second;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        models_.erase(it);
    }
    GpuModel g;
    // A weak reference, so the cache does not keep a model alive; EndFrame frees the buffers once
    // it has expired.
    g.source = m;
    g.lastUsedFrame = frame_;
    g.indexCount = static_cast<GLsizei>(m->indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    // The model's corners, then those of its coarser levels.
    std::vector<ModelVertex> corners(m->vertices);
    corners.insert(corners.end(), m->lodVertices.begin(), m->lodVertices.end());
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(ModelVertex)),
                 corners.data(), GL_STATIC_DRAW);
    // The whole mesh's triangles, then each coarser level's, in one buffer.
    std::vector<uint32_t> all(m->indices);
    // The coarser levels number their corners from 0, so the indices move past the main vertices:
    // with 500 of those, index 3 becomes 503.
    for (uint32_t i : m->lodIndices) all.push_back(static_cast<uint32_t>(m->vertices.size()) + i);
    // Start positions shift the same way: after 1200 main indices, a level beginning at 300 begins
    // at 1500 in the shared buffer.
    for (const ModelLod& l : m->lods)
        g.lods.emplace_back(m->indices.size() + l.firstIndex, static_cast<GLsizei>(l.indexCount));
    // The element buffer binding is stored in the bound vertex array, so this has to happen while
    // g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(uint32_t)), all.data(),
                 GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(ModelVertex);
    auto attrib = [&](GLuint loc, GLint n, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attrib(0, 3, offsetof(ModelVertex, position));
    attrib(1, 3, offsetof(ModelVertex, normal));
    // Location 2, the uv of the shapes in GlSceneRenderer, gets no array here, so a shader reading
    // it sees one constant value.
    attrib(3, 4, offsetof(ModelVertex, color));
    attrib(9, 4, offsetof(ModelVertex, joints));
    attrib(10, 4, offsetof(ModelVertex, weights));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Per-instance inputs: matrix columns in 4 to 7, colour in 8, joint base in 11. Their pointers
    // are missing until DrawList sets them for the slice being drawn.
    for (GLuint i : {4u, 5u, 6u, 7u, 8u, 11u}) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    auto& slot = models_[m.get()] = g;
    return &slot;
}

// Both lists start empty on each call, so a second Gather in a frame replaces the first; draw one
// before gathering the next.
void GlModelPass::Gather(int drawMask, int castMask, const Sees& inView, const Sees& castsNear, bool shadows,
                         const LodView& view) {
    opaque_.clear();
    casters_.clear();
    joints_.clear();
    for (ModelRenderer* r : ModelRenderer::All()) {
        if (!r->isVisible()) continue;
        GameObject* go = r->gameObject();
        const bool drawn = Camera::LayerIn(drawMask, go->layer),
                   casting = shadows && Camera::LayerIn(castMask, go->layer);
        if (!drawn && !casting) continue;
        const Transform& t = go->transform();
        const Matrix4x4 world = t.localToWorldMatrix();
        const Model& m = *r->model;
        // Skinned poses can reach past the rest bounds (a rearing bear, a spread wing).
        const float radius = m.BoundingRadius() * MaxScale(t) * (m.joints.empty() ? 1.f : 1.5f);
        const Vector3 centre = Vector3(world * Vector4(m.BoundsCentre(), 1.f));
        const bool visible = drawn && inView(centre, radius);
        const bool casts = casting && r->castShadows && !r->material.transparent && castsNear(centre, radius);
        // A model out of view is kept when it casts, since its shadow may fall into the picture.
        if (!visible && !casts) continue;
        Instance inst;
        std::memcpy(inst.model, glm::value_ptr(world), sizeof inst.model);
        const Color& c = r->material.color;
        inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
        inst.jointBase[0] = -1.f;
        inst.jointBase[1] = inst.jointBase[2] = inst.jointBase[3] = 0.f;
        const auto& palette = r->Palette();
        if (!palette.empty()) {
            // Counts matrices, not floats, and is read before the palette is appended: with 320
            // floats queued, the next palette starts at matrix 20.
            inst.jointBase[0] = static_cast<float>(joints_.size() / 16);
            for (const Matrix4x4& j : palette)
                joints_.insert(joints_.end(), glm::value_ptr(j), glm::value_ptr(j) + 16);
        }
        GpuModel* gpu = GpuFor(r->model);
        const GLuint tex = textures_->Get(r->material.texture);
        int lod = -1;
        if (!m.lods.empty() && view.heightsPerUnit > 0.f) {
            // The floor keeps the division below finite when the eye sits at the model's centre.
            const float distance = std::max(glm::length(centre - view.eye), 0.01f);
            // The quotient is the share of the screen height one model unit covers: 0.87 at scale
            // 2 and distance 10 gives 0.174.
            lod = visible ? m.LodFor(view.heightsPerUnit * MaxScale(t) / distance, kLodMaxShare)
                          : static_cast<int>(m.lods.size()) - 1;
        }
        // Shadows hide detail: a model drawn whole casts with the first coarser level (close up
        // its own shadow on itself stays in place), a coarser one with the far shadows' level.
        const int castLod = m.lods.empty() || view.heightsPerUnit <= 0.f ? -1 : lod < 0 ? 0 : m.ShadowLod();
        // Instances share a draw only when model, texture and lighting agree. The level is
        // appended for each list, because the shadow's level can differ from the drawn one.
        const std::string key = std::to_string(reinterpret_cast<uintptr_t>(r->model.get())) + "|" +
                                std::to_string(tex) + (r->material.lit ? "L" : "U");
        if (casts) {
            Batch& b = casters_[key + std::to_string(castLod)];
            b.gpu = gpu;
            b.lod = castLod;
            b.instances.push_back(inst);
        }
        if (visible) {
            Batch& b = opaque_[key + std::to_string(lod)];
            b.gpu = gpu;
            b.lod = lod;
            b.texture = tex;
            b.lit = r->material.lit;
            b.instances.push_back(inst);
        }
    }
    UploadJoints();
}

void GlModelPass::UploadJoints() {
    if (joints_.empty()) return;
    // Four floats a texel, four texels a matrix: 300 matrices are 1200 texels, which round up to 2
    // rows. The resize pads the last row, as glTexImage2D reads whole rows.
    const size_t texels = joints_.size() / 4;
    const size_t rows = (texels + kJointTexWidth - 1) / kJointTexWidth;
    joints_.resize(rows * kJointTexWidth * 4, 0.f);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, jointTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kJointTexWidth, static_cast<GLsizei>(rows), 0, GL_RGBA,
                 GL_FLOAT, joints_.data());
    glActiveTexture(GL_TEXTURE0);
}

void GlModelPass::DrawList(std::unordered_map<std::string, Batch>& batches, RenderStats& stats, bool shadow) {
    if (batches.empty()) return;
    std::vector<Instance> all;
    // The upload and the draw loop below walk the same unchanged map, so their order matches and
    // `first` finds each batch's slice.
    for (auto& [k, b] : batches) all.insert(all.end(), b.instances.begin(), b.instances.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, jointTex_);
    size_t first = 0;
    GLint litLoc = shader_.Loc("uLit");
    for (auto& [k, b] : batches) {
        glBindVertexArray(b.gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // No base instance in GL 3.3 / GLES 3.0: each batch points the attributes at its slice.
        const size_t base = first * sizeof(Instance);
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + i * 16));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, jointBase)));
        if (!shadow) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glUniform1i(litLoc, b.lit ? 1 : 0);
        }
        const GLsizei n = static_cast<GLsizei>(b.instances.size());
        // A level the model does not have falls back to the whole mesh.
        const bool coarse = b.lod >= 0 && static_cast<size_t>(b.lod) < b.gpu->lods.size();
        const size_t firstIndex = coarse ? b.gpu->lods[static_cast<size_t>(b.lod)].first : 0;
        const GLsizei count = coarse ? b.gpu->lods[static_cast<size_t>(b.lod)].second : b.gpu->indexCount;
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)), n);
        stats.drawCalls++;
        stats.triangles += n * count / 3;
        first += b.instances.size();
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// Expects the caller to have bound the shadow framebuffer and set its viewport and depth state.
void GlModelPass::DrawShadows(const Matrix4x4& lightViewProj, RenderStats& stats) {
    if (casters_.empty()) return;
    shadowShader_.Use();
    glUniformMatrix4fv(shadowShader_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1i(shadowShader_.Loc("uJoints"), 2);
    DrawList(casters_, stats, true);
}

void GlModelPass::Draw(RenderStats& stats) {
    glUniform1i(shader_.Loc("uJoints"), 2);
    DrawList(opaque_, stats, false);
}

void GlModelPass::EndFrame(int frame) {
    // Until this call frame_ holds the previous number, so a model drawn in frame 100 is stamped
    // 99 and, if unused since, goes at the end of frame 400 (400 - 99 > 300).
    frame_ = frame;
    for (auto it = models_.begin(); it != models_.end();) {
        if (frame_ - it->second.lastUsedFrame > 300 || it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = models_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::gl
