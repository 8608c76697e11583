/*
 * Renders the 3D scene for each camera, those with a shown target texture first and the screen's
 * after them. RenderCamera culls the mesh renderers into instanced batches, lets the model pass do
 * the same for loaded models, renders the shadow map when it is due, then draws sky, opaque
 * shapes, blended shapes, particles and ribbons in that order, with a second round for overlay
 * layers. GPU meshes are built on first use, cached by key and dropped after a spell without use.
 * GL state carries over from step to step, so the order of the calls matters. Init has to succeed
 * before any camera is rendered.
 */
#include "platform/gl/GlSceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/GlShaderSources.h"  // made from shaders/*.glsl at build time
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"

namespace platform::gl {

namespace {

// Render textures can outlive the window; their GL objects are only freed while it exists.
bool gContextAlive = false;

// GL objects of a render texture, freed with it.
struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    // `version` is a copy of the render texture's own; when the two differ, TargetOf builds a new
    // set.
    int width = 0, height = 0, version = -1;
    ~GlTarget() {
        if (!gContextAlive) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

// Reuses the GL objects while the version matches, otherwise builds new ones at the current size.
// Storing them in backendData lets go of the old set, whose destructor then frees it. A rebuild
// leaves the new framebuffer bound.
GlTarget* TargetOf(RenderTexture& rt) {
    auto* t = static_cast<GlTarget*>(rt.backendData.get());
    if (t && t->version == rt.version()) return t;
    auto fresh = std::make_shared<GlTarget>();
    fresh->width = rt.width();
    fresh->height = rt.height();
    fresh->version = rt.version();
    glGenTextures(1, &fresh->color);
    glBindTexture(GL_TEXTURE_2D, fresh->color);
    // No pixels are passed, so the contents are undefined until a camera clears or draws over
    // them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter needs mipmaps, which this texture lacks; without this line it
    // would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &fresh->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
    glGenFramebuffers(1, &fresh->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
    rt.backendData = fresh;
    return fresh.get();
}

// Six planes taken straight from a view-projection matrix. A point is in view when x, y and z lie
// between -w and w in clip space, so adding the other rows to the fourth row, or subtracting them
// from it, gives planes that are positive on the inside.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        // glm indexes by column first, so a row is collected across the four columns.
        auto row = [&](int i) { return Vector4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        // Dividing by the normal's length turns the plane's result into a distance in world units,
        // which Sees can compare with a radius. (2, 0, 0, 4) becomes (1, 0, 0, 2); a centre at x =
        // -3 is then 1 unit outside, and a sphere of radius 1.5 still counts as seen.
        for (int i = 0; i < 6; ++i) planes[i] = p[i] / glm::length(Vector3(p[i]));
    }
    // Errs towards drawing: a sphere near a corner of the view can pass all six planes and still
    // be outside, which costs a draw but loses nothing visible.
    bool Sees(Vector3 c, float r) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Centre of the bounding sphere in the mesh's own space. A terrain extends from a corner, so its
// centre is half its extent away from the origin: 5 columns of 2 units span 8, giving an offset of
// 4. Its height is midway between the lowest and highest sample.
Vector3 LocalCentre(const MeshDesc& d) {
    if (d.kind == MeshKind::Terrain && d.terrain && d.terrain->valid()) {
        const TerrainData& t = *d.terrain;
        auto [lo, hi] = std::minmax_element(t.heights.begin(), t.heights.end());
        return t.origin + Vector3{(t.columns - 1) * t.cellSize * 0.5f, (*lo + *hi) * 0.5f,
                                  (t.rows - 1) * t.cellSize * 0.5f};
    }
    return Vector3{0, 0, 0};
}

// The defaults stand when no directional light is lit. The black colour then also keeps
// RenderCamera from making a shadow map.
struct Sun {
    Vector3 dir{0.3f, -0.8f, 0.5f};
    Vector3 color{0, 0, 0};
    bool shadows = false;
    // The other directional lights, summed into one fill light without shadows.
    Vector3 fillDir{0, -1, 0};
    Vector3 fillColor{0, 0, 0};
};

// The strongest lit directional light becomes the sun; among equals the first one listed stays,
// because a later one has to be strictly stronger.
Sun FindSun() {
    Sun s;
    float best = -1;
    for (Light* l : Light::All()) {
        if (!l->isLit() || l->type != LightType::Directional || l->intensity <= best) continue;
        best = l->intensity;
        s.dir = glm::normalize(l->transform().forward());
        s.color = Vector3{l->color.r, l->color.g, l->color.b} * l->intensity;
        s.shadows = l->shadows;
    }
    Vector3 sum{0, 0, 0};
    for (Light* l : Light::All()) {
        if (!l->isLit() || l->type != LightType::Directional) continue;
        Vector3 col = Vector3{l->color.r, l->color.g, l->color.b} * l->intensity;
        // Leaves out the sun chosen above, recognised by colour and direction, so its light is not
        // added to the fill again.
        if (col == s.color && glm::normalize(l->transform().forward()) == s.dir) continue;
        s.fillColor += col;
        // Weighted by brightness, so the fill comes mostly from the stronger lights.
        sum += glm::normalize(l->transform().forward()) * glm::length(col);
    }
    // Opposite lights can cancel out; the default direction then stays, as normalising a zero
    // vector would give NaN.
    if (glm::length(sum) > 1e-4f) s.fillDir = glm::normalize(sum);
    return s;
}

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Sizes bounding spheres by the axis stretched furthest: (2, 1, -5) gives 5.
float MaxScale(const Transform& t) {
    Vector3 s = glm::abs(t.lossyScale());
    return std::max({s.x, s.y, s.z});
}

}  // namespace

// Gives 0 until a camera has rendered into the texture at its current version, so a changed one
// has no picture until its camera runs again.
GLuint GlSceneRenderer::ColorTextureOf(const RenderTexture& rt) {
    auto* t = static_cast<GlTarget*>(rt.backendData.get());
    return t && t->version == rt.version() ? t->color : 0;
}

bool GlSceneRenderer::Init(GlTextureCache* textures, std::string& error) {
    textures_ = textures;
    // From here on render textures may delete their GL objects; the destructor withdraws this
    // before anything else.
    gContextAlive = true;
    // Building stops at the first failure, so `error` is about that one. The model pass receives
    // the same fragment shader as the shapes, which keeps their lighting alike.
    if (!meshShader_.Build("mesh", kMeshVs, kMeshFs, error) ||
        !shadowShader_.Build("shadow", kShadowVs, kShadowFs, error) ||
        !skyShader_.Build("sky", kSkyVs, kSkyFs, error) ||
        !particleShader_.Build("particle", kParticleVs, kParticleFs, error) ||
        !ribbonShader_.Build("ribbon", kRibbonVs, kRibbonFs, error) || !worldUi_.Init(textures, error) ||
        !modelPass_.Init(textures, kMeshFs, error))
        return false;
    // Has to exist before the first MeshFor call, which binds it while setting up a vertex array.
    glGenBuffers(1, &instanceVbo_);
    // The core profile draws nothing without a bound vertex array, even for the sky, which has no
    // vertex data.
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    // A particle is 32 bytes: position and size, then the colour from byte 16. With a divisor of 1
    // the four corners of a quad read the same record. DrawParticles must fill the buffer in this
    // layout.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
    glVertexAttribDivisor(1, 1);

    glGenVertexArrays(1, &ribbonVao_);
    glGenBuffers(1, &ribbonVbo_);
    glBindVertexArray(ribbonVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVbo_);
    glEnableVertexAttribArray(0);
    // 28 bytes a vertex: three floats of position, four of colour from byte 12. DrawRibbons writes
    // the same seven floats.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(12));
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares a reference depth with the stored one and passes when it is nearer or
    // equal. Together with the linear filter, neighbouring results can be blended, which softens
    // shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, and desktop GL 3.3 may call the framebuffer incomplete while
    // a draw or read buffer still names one. The setting belongs to this framebuffer, so it is
    // made once.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow-map framebuffer is incomplete";
        return false;
    }
    return true;
}

GlSceneRenderer::~GlSceneRenderer() {
    // Comes first, so a render texture released from now on leaves GL alone. The calls below still
    // need the context.
    gContextAlive = false;
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &ribbonVao_);
    glDeleteBuffers(1, &ribbonVbo_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
}

// Finds a shape's buffers by its key or builds them. A mesh without indices is cached too, so it
// is not built again each frame, but the caller gets null and must skip it.
GlSceneRenderer::GpuMesh* GlSceneRenderer::MeshFor(const MeshDesc& d) {
    std::string key = d.Key();
    auto it = meshes_.find(key);
    if (it != meshes_.end()) {
        // A terrain freed and another allocated at the same address must not reuse the old mesh.
        bool stale = it->second.isTerrain && it->second.terrain.lock() != d.terrain;
        if (!stale) {
            it->second.lastUsedFrame = frame_;
            return it->second.indexCount ? &it->second : nullptr;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }
    MeshData data = BuildMesh(d);
    GpuMesh m;
    m.isTerrain = d.kind == MeshKind::Terrain;
    // Compared through lock() above, which tells whether the terrain this mesh was built from is
    // still the one asked for.
    m.terrain = d.terrain;
    m.lastUsedFrame = frame_;
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // Recorded in the vertex array bound above, so a draw only has to bind m.vao to find its
    // indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Locations 4 to 7 take the matrix columns and 8 the colour, advancing once an instance.
    // BindInstanceAttribs supplies their pointers before each draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
    }
    // Unbound so that an element buffer bound later does not replace this mesh's own.
    glBindVertexArray(0);
    auto& slot = meshes_[key] = m;
    return slot.indexCount ? &slot : nullptr;
}

// Packs the instances in list order, so DrawBatches can find a batch by counting the instances
// before it. Each upload replaces the previous contents; the driver keeps the old storage for as
// long as queued draws need it.
void GlSceneRenderer::UploadInstances(const std::vector<Batch*>& batches) {
    instanceData_.clear();
    for (Batch* b : batches)
        instanceData_.insert(instanceData_.end(), b->instances.begin(), b->instances.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(Instance)),
                 instanceData_.data(), GL_STREAM_DRAW);
}

// Changes the vertex array that is bound at the time, so the batch's mesh has to be bound first.
void GlSceneRenderer::BindInstanceAttribs(size_t first) {
    // GL 3.3 / GLES 3.0 have no base instance, so each batch points the attributes at its slice.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A matrix takes four locations of 16 bytes each. If an instance has 80 bytes and `first` is
    // 10, the base is 800 and the second column starts at 816.
    auto base = first * sizeof(Instance);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + static_cast<size_t>(i) * 16));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

// Draws in the order of the list, which the far-to-near sorting of blended meshes relies on. The
// caller puts the shader in use beforehand.
void GlSceneRenderer::DrawBatches(const std::vector<Batch*>& batches, RenderStats& stats, bool shadowPass) {
    UploadInstances(batches);
    size_t first = 0;
    for (Batch* b : batches) {
        size_t n = b->instances.size();
        // Uniforms go to the program in use, and in the shadow pass that is not meshShader_, so
        // both uniform and texture are left alone there.
        if (!shadowPass) {
            glUniform1i(meshShader_.Loc("uLit"), b->lit ? 1 : 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, b->texture);
        }
        glBindVertexArray(b->mesh->vao);
        BindInstanceAttribs(first);
        glDrawElementsInstanced(GL_TRIANGLES, b->mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(n));
        stats.drawCalls++;
        // Three indices a triangle: 4 instances of a 36-index mesh add 48.
        stats.triangles += static_cast<int>(n) * b->mesh->indexCount / 3;
        first += n;
    }
    glBindVertexArray(0);
}

// Renders one frame. A camera with a target texture runs only if that texture's id is in
// shownTextures_, so pictures not on show cost nothing.
void GlSceneRenderer::RenderCameras(int screenW, int screenH, RenderStats& stats) {
    ++frame_;
    auto cams = Camera::allCameras();
    // One shadow map serves the whole frame: the first screen camera with a shadowing sun renders
    // it and later ones sample the same map. Cameras with a target run before it exists and go
    // without shadows.
    haveShadow_ = false;
    // Cameras with a target first, so the screen pass can show their pictures.
    for (Camera* c : cams)
        if (c->targetTexture && std::find(shownTextures_.begin(), shownTextures_.end(),
                                          c->targetTexture->id()) != shownTextures_.end())
            RenderCamera(*c, c->targetTexture->width(), c->targetTexture->height(), stats, false);
    for (Camera* c : cams)
        if (!c->targetTexture) RenderCamera(*c, screenW, screenH, stats, true);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // After the last camera, because the model pass's batches point into the cache pruned here.
    modelPass_.EndFrame(frame_);
    // Drop meshes nothing drew for a while (terrains of unloaded levels).
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A mesh last used in frame 100 goes in frame 401, about five seconds later at 60 frames a
        // second.
        if (frame_ - it->second.lastUsedFrame > 300) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Renders depth only, as seen from the light. lightViewProj_ must already be set, and the caller
// has to bind its own framebuffer and viewport again afterwards.
void GlSceneRenderer::RenderShadowMap(const std::vector<Batch*>& batches, RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // Clearing depth obeys the depth mask, so the mask must be on here; drawGathered switches it
    // back on when it ends.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // thin shapes (leaves, quads) still cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the light, more on steep slopes. Without it,
    // rounding would make lit surfaces shadow themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    shadowShader_.Use();
    glUniformMatrix4fv(shadowShader_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    DrawBatches(batches, stats, true);
    modelPass_.DrawShadows(lightViewProj_, stats);
    // Left on, the offset would also shift the depths of the camera's own pass.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlSceneRenderer::RenderCamera(Camera& cam, int w, int h, RenderStats& stats, bool toScreen) {
    stats.cameras++;
    Matrix4x4 view = cam.worldToCameraMatrix();
    Matrix4x4 proj = cam.projectionMatrix();
    Matrix4x4 viewProj = proj * view;
    Frustum frustum(viewProj);
    Vector3 camPos = cam.transform().position();
    Sun sun = FindSun();
    Environment env = RenderSettings::Current();
    // The overlay layers are drawn in a second pass over the rest; everything casts in the first.
    const int allMask = cam.cullingMask;
    // An overlay layer counts only if the camera draws it at all: culling mask 0111 and overlay
    // mask 1100 give 0100 for the overlay and 0011 for the scene.
    const int overlayMask = cam.overlayMask & allMask;
    const int sceneMask = allMask & ~overlayMask;

    // The shadow map covers a square around the point the camera looks at.
    const float shadowRadius = 40.0f;
    // 24 units ahead of the camera, so more of the 80-unit square lies in front of it than behind.
    Vector3 focus = camPos + cam.transform().forward() * shadowRadius * 0.6f;
    bool doShadows = sun.shadows && glm::length(sun.color) > 0.0f && toScreen && !haveShadow_;

    // Levels of detail by size on screen: screen heights a unit covers one unit in front.
    GlModelPass::LodView lodView;
    lodView.eye = camPos;
    // Otherwise the ratio stays 0, which turns levels of detail off. At 60 degrees it is 0.5 /
    // tan(30) = 0.87: one unit, seen from one unit away, covers 87% of the height.
    if (cam.fieldOfView > 0.f && h > 0)
        lodView.heightsPerUnit = 0.5f / std::tan(glm::radians(cam.fieldOfView) * 0.5f);

    // Gather: opaque renderers grouped into instanced batches, blended ones kept apart for sorting.
    std::unordered_map<std::string, Batch> groups;
    // The distance to the camera, and a batch holding a single mesh.
    std::vector<std::pair<float, Batch>> blended;
    std::unordered_map<std::string, Batch> casters;
    // Refills `groups`, `blended` and the model pass's lists, so what was gathered must be drawn
    // before the next call. `casters` is not cleared; only the first call, the one that may have
    // shadows on, adds to it.
    auto gather = [&](int drawMask, int castMask, const Frustum& seen, bool shadows) {
        groups.clear();
        blended.clear();
        for (MeshRenderer* r : MeshRenderer::All()) {
            if (!r->isVisible()) continue;
            GameObject* go = r->gameObject();
            const bool drawn = Camera::LayerIn(drawMask, go->layer);
            const bool casting = shadows && Camera::LayerIn(castMask, go->layer);
            if (!drawn && !casting) continue;
            const Transform& t = go->transform();
            Matrix4x4 model = t.localToWorldMatrix();
            Vector3 centre = Vector3(model * Vector4(LocalCentre(r->mesh), 1.0f));
            float radius = r->mesh.BoundingRadius() * MaxScale(t);
            bool inView = drawn && seen.Sees(centre, radius);
            // The shadow square's corners are 40 * 1.41 = 57 units from its centre, so a reach of
            // 60 plus the caster's radius includes them. Casting does not depend on being in view.
            bool casts = casting && r->castShadows && !r->material.transparent &&
                         Distance(centre, focus) < shadowRadius * 1.5f + radius;
            if (!inView && !casts) continue;
            GpuMesh* mesh = MeshFor(r->mesh);
            if (!mesh) continue;
            Instance inst;
            std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
            const Color& c = r->material.color;
            inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
            GLuint tex = textures_->Get(r->material.texture);
            // Equal keys share one instanced draw: same shape, same texture, same lighting.
            std::string key = r->mesh.Key() + "|" + std::to_string(tex) + (r->material.lit ? "L" : "U");
            if (casts) {
                Batch& b = casters[key];
                // Texture and lighting stay unset, because the shadow pass does not use them.
                b.mesh = mesh;
                b.instances.push_back(inst);
            }
            if (!inView) continue;
            // A blended mesh gets a batch of its own, since instances joined in one draw could not
            // be sorted against the others.
            if (r->material.transparent) {
                Batch b{mesh, tex, r->material.lit, false, {inst}};
                blended.emplace_back(Distance(centre, camPos), std::move(b));
            } else {
                Batch& b = groups[key];
                b.mesh = mesh;
                b.texture = tex;
                b.lit = r->material.lit;
                b.instances.push_back(inst);
            }
        }
        modelPass_.Gather(
            drawMask, castMask, [&](Vector3 c, float r) { return seen.Sees(c, r); },
            [&](Vector3 c, float r) { return Distance(c, focus) < shadowRadius * 1.5f + r; }, shadows,
            lodView);
    };
    gather(sceneMask, allMask, frustum, doShadows);

    if (doShadows) {
        // A sun almost straight overhead runs parallel to the usual up vector, and lookAt would
        // have no sideways axis to build on; z serves as up instead.
        Vector3 up = std::fabs(sun.dir.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        // The light's eye stands 200 units back from the focus. With depths from 1 to 400, casters
        // up to 199 units towards the sun and surfaces 200 units beyond the focus fit in.
        Matrix4x4 lv = glm::lookAtLH(focus - sun.dir * 200.0f, focus, up);
        Matrix4x4 lp =
            glm::orthoLH_NO(-shadowRadius, shadowRadius, -shadowRadius, shadowRadius, 1.0f, 400.0f);
        lightViewProj_ = lp * lv;
        std::vector<Batch*> list;
        for (auto& [k, b] : casters) list.push_back(&b);
        RenderShadowMap(list, stats);
        // Set once the map is filled: it switches the shadow uniform on in setScene and stops
        // later cameras from rendering the map again.
        haveShadow_ = true;
    }

    // Bound only now, because the shadow map above used a framebuffer and viewport of its own.
    if (toScreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, TargetOf(*cam.targetTexture)->fbo);
    }
    glViewport(0, 0, w, h);
    // glClear obeys the depth mask and the scissor rectangle, so settings left by earlier drawing
    // could keep parts of the target from being cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    const Color& bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    if (cam.clearFlags == CameraClearFlags::Nothing) {
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        // Keeps the colours already there, so this camera draws over the picture of the ones
        // before it.
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        // Neither tests nor writes depth, so whatever is drawn next covers the sky, however far
        // away it is.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        skyShader_.Use();
        glUniformMatrix4fv(skyShader_.Loc("uInvViewProj"), 1, GL_FALSE,
                           glm::value_ptr(glm::inverse(viewProj)));
        glUniform3fv(skyShader_.Loc("uCamPos"), 1, glm::value_ptr(camPos));
        glUniform3fv(skyShader_.Loc("uTop"), 1, glm::value_ptr(Rgb(env.skyTopColor)));
        glUniform3fv(skyShader_.Loc("uHorizon"), 1, glm::value_ptr(Rgb(env.skyHorizonColor)));
        glUniform3fv(skyShader_.Loc("uGround"), 1, glm::value_ptr(Rgb(env.skyGroundColor)));
        glUniform3fv(skyShader_.Loc("uSunDir"), 1, glm::value_ptr(sun.dir));
        glUniform3fv(skyShader_.Loc("uSunColor"), 1, glm::value_ptr(sun.color));
        glBindVertexArray(emptyVao_);
        // Three vertices without any arrays; the vertex shader has to place them by their index.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.drawCalls++;
        glDepthMask(GL_TRUE);
    }

    // The four point lights nearest the camera.
    std::vector<std::pair<float, Light*>> points;
    for (Light* l : Light::All())
        if (l->isLit() && l->type == LightType::Point)
            points.emplace_back(Distance(l->transform().position(), camPos), l);
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // At most 4, the size of the arrays below; with fewer lights the entries past pointCount stay
    // unset and are not uploaded.
    const int pointCount = static_cast<int>(std::min<size_t>(4, points.size()));
    Vector4 ppos[4];
    Vector3 pcol[4];
    for (int i = 0; i < pointCount; ++i) {
        Light* l = points[static_cast<size_t>(i)].second;
        // The range travels in w, with a floor of 0.01 so that a zero or negative range does not
        // reach the shader.
        ppos[i] = Vector4(l->transform().position(), std::max(0.01f, l->range));
        pcol[i] = Rgb(l->color) * l->intensity;
    }

    // Light, fog and shadow uniforms, the same for shapes and loaded models.
    auto setScene = [&](GlShader& sh, const Matrix4x4& vp) {
        // Comes first, as glUniform acts on the program in use. Each program keeps its own
        // uniforms, so the shapes' and the models' shader both need this call.
        sh.Use();
        glUniformMatrix4fv(sh.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
        glUniformMatrix4fv(sh.Loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
        glUniform1i(sh.Loc("uTex"), 0);
        glUniform1i(sh.Loc("uShadow"), 1);
        glUniform1i(sh.Loc("uShadows"), haveShadow_ ? 1 : 0);
        // Unit 1 stays selected afterwards, which is why the batch drawing selects unit 0 itself
        // before it binds a texture.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glUniform3fv(sh.Loc("uSunDir"), 1, glm::value_ptr(sun.dir));
        glUniform3fv(sh.Loc("uSunColor"), 1, glm::value_ptr(sun.color));
        glUniform3fv(sh.Loc("uAmbient"), 1, glm::value_ptr(Rgb(env.ambientLight)));
        glUniform3fv(sh.Loc("uCamPos"), 1, glm::value_ptr(camPos));
        glUniform3fv(sh.Loc("uCamFill"), 1, glm::value_ptr(Rgb(cam.fillLight)));
        glUniform3fv(sh.Loc("uRimColor"), 1, glm::value_ptr(Rgb(cam.rimLight)));
        glUniform3fv(sh.Loc("uFogColor"), 1, glm::value_ptr(Rgb(env.fogColor)));
        glUniform1f(sh.Loc("uFogDensity"), env.fog ? std::max(0.0f, env.fogDensity) : 0.0f);
        glUniform1i(sh.Loc("uFogMode"), env.fog && env.fogMode == FogMode::Linear ? 1 : 0);
        // Keeps the end beyond the start, so dividing by their difference stays finite: 50 and 50
        // are sent as 50 and 50.01.
        glUniform2f(sh.Loc("uFogLinear"), env.fogStart, std::max(env.fogStart + 0.01f, env.fogEnd));
        glUniform3fv(sh.Loc("uFillDir"), 1, glm::value_ptr(sun.fillDir));
        glUniform3fv(sh.Loc("uFillColor"), 1, glm::value_ptr(sun.fillColor));
        glUniform1i(sh.Loc("uPointCount"), pointCount);
        if (pointCount) {
            glUniform4fv(sh.Loc("uPointPos"), pointCount, glm::value_ptr(ppos[0]));
            glUniform3fv(sh.Loc("uPointColor"), pointCount, glm::value_ptr(pcol[0]));
        }
    };
    // Draws what was gathered last: opaque shapes and models, then blended meshes far to near,
    // then the particles and ribbons on the layers of `mask` over them.
    auto drawGathered = [&](const Matrix4x4& vp, int mask, bool worldUi, Vector2 nearFade) {
        // Sets the state in full, since the shadow pass and the sky leave depth test and culling
        // changed.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // the meshes wind clockwise seen from outside (left-handed space)
        glDisable(GL_BLEND);
        setScene(meshShader_, vp);
        std::vector<Batch*> opaque;
        for (auto& [k, b] : groups) opaque.push_back(&b);
        DrawBatches(opaque, stats, false);
        setScene(modelPass_.shader(), vp);
        modelPass_.Draw(stats);

        glEnable(GL_BLEND);
        // Alpha has factors of its own so that a see-through surface does not lower what is
        // stored: 0.5 over 1 stays 1, where the colour factors would give 0.75. This matters for
        // render textures shown later.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones but do not write depth, so they cannot
        // cut out others drawn after them.
        glDepthMask(GL_FALSE);
        std::sort(blended.begin(), blended.end(), [](auto& a, auto& b) { return a.first > b.first; });
        std::vector<Batch*> sorted;
        for (auto& [d, b] : blended) sorted.push_back(&b);
        // The model pass left its own program in use, so the mesh shader has to be selected again.
        setScene(meshShader_, vp);
        DrawBatches(sorted, stats, false);
        // Particles and ribbons are flat and may face either way.
        glDisable(GL_CULL_FACE);
        DrawParticles(cam, mask, vp, nearFade, stats);
        DrawRibbons(cam, mask, vp, stats);
        if (worldUi) worldUi_.Draw(vp, stats);  // world-space canvases: health bars
        // Restored because the next depth clear, the overlay's or another camera's, needs it on.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    };
    drawGathered(viewProj, sceneMask, toScreen, ParticleEmitter::NearFade(cam.fieldOfView));

    if (overlayMask) {
        // Held items: a depth buffer of their own, so the scene never cuts into them.
        const Matrix4x4 overlayViewProj = cam.overlayProjectionMatrix() * view;
        // The view is the same but the projection differs, so culling needs planes of its own.
        const Frustum overlayFrustum(overlayViewProj);
        // Nothing casts here: the shadow map is finished, and the overlay layers were offered as
        // casters in the first gather.
        gather(overlayMask, 0, overlayFrustum, false);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawGathered(overlayViewProj, overlayMask, false, Vector2(0, 0));  // a muzzle flash stays
    }
}

void GlSceneRenderer::DrawParticles(Camera& cam, int mask, const Matrix4x4& viewProj, Vector2 nearFade,
                                    RenderStats& stats) {
    // Eight floats a particle, in the layout Init set up. Additive emitters are kept apart because
    // they need another blend function.
    std::vector<float> normal, glow;
    for (ParticleEmitter* e : ParticleEmitter::All()) {
        if (!e->gameObject() || !e->gameObject()->activeInHierarchy() ||
            !Camera::LayerIn(mask, e->gameObject()->layer))
            continue;
        auto& out = e->additive ? glow : normal;
        for (const Particle& p : e->particles())
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                                   p.color.b, p.color.a});
    }
    if (normal.empty() && glow.empty()) return;
    particleShader_.Use();
    glUniformMatrix4fv(particleShader_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(particleShader_.Loc("uCamPos"), 1, glm::value_ptr(cam.transform().position()));
    glUniform2f(particleShader_.Loc("uNearFade"), nearFade.x, nearFade.y);
    glUniform3fv(particleShader_.Loc("uRight"), 1, glm::value_ptr(cam.transform().right()));
    glUniform3fv(particleShader_.Loc("uUp"), 1, glm::value_ptr(cam.transform().up()));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Ordinary particles first, glowing ones over them. Both passes refill the same buffer, and an
    // empty list skips its draw.
    for (int pass = 0; pass < 2; ++pass) {
        auto& data = pass == 0 ? normal : glow;
        if (data.empty()) continue;
        // Adds light without dimming what is behind, so the order among glowing particles does not
        // matter.
        if (pass == 1) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STREAM_DRAW);
        // Four strip vertices make a quad of two triangles, one instance a particle: 24 floats
        // give 3 quads.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(data.size() / 8));
        stats.drawCalls++;
        stats.triangles += static_cast<int>(data.size() / 8) * 2;
    }
    // The ribbons and world-space canvases that follow expect ordinary blending.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
}

// Turns trails and lines into camera-facing quads, collected in one buffer and drawn with a single
// call.
void GlSceneRenderer::DrawRibbons(Camera& cam, int mask, const Matrix4x4& viewProj, RenderStats& stats) {
    std::vector<float> v;
    Vector3 eye = cam.transform().position();
    // Adds one quad for each pair of neighbouring points. `widths` and `colors` need an entry for
    // every point.
    auto strip = [&](const std::vector<Vector3>& pts, const std::vector<float>& widths,
                     const std::vector<Color>& colors) {
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vector3 a = pts[i], b = pts[i + 1];
            Vector3 along = b - a;
            // Two points in the same place give no direction to build a quad on.
            if (glm::length(along) < 1e-5f) continue;
            // Perpendicular to both the segment and the line of sight, so the quad shows its full
            // width to the eye. A segment pointing straight at the eye has no such direction and
            // is skipped.
            Vector3 side = glm::cross(along, eye - a);
            if (glm::length(side) < 1e-6f) continue;
            side = glm::normalize(side);
            // Half the width to either side: 0.2 puts the edges 0.1 from the middle.
            Vector3 sa = side * widths[i] * 0.5f, sb = side * widths[i + 1] * 0.5f;
            const Color &ca = colors[i], &cb = colors[i + 1];
            auto put = [&](Vector3 p, const Color& c) {
                v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
            };
            // Two triangles sharing the diagonal from a - sa to b + sb, six vertices a segment.
            put(a - sa, ca), put(a + sa, ca), put(b + sb, cb);
            put(a - sa, ca), put(b + sb, cb), put(b - sb, cb);
        }
    };
    float now = 0;
    for (TrailRenderer* t : TrailRenderer::All()) {
        if (!t->gameObject() || !t->gameObject()->activeInHierarchy() ||
            !Camera::LayerIn(mask, t->gameObject()->layer))
            continue;
        const auto& pts = t->points();
        if (pts.size() < 2) continue;
        now = std::max(now, pts.back().birth);
        std::vector<Vector3> p;
        std::vector<float> w;
        std::vector<Color> c;
        for (const auto& tp : pts) {
            // Age relative to the newest point as a share of the trail's time: with time 2 and the
            // newest born at 10, a point born at 9 gets 0.5, midway between start and end values.
            // A time of 0 keeps the start values throughout.
            float k = t->time > 0 ? Mathf::Clamp01((pts.back().birth - tp.birth) / t->time) : 0.0f;
            p.push_back(tp.position);
            w.push_back(Mathf::Lerp(t->startWidth, t->endWidth, k));
            c.push_back(Color::Lerp(t->startColor, t->endColor, k));
        }
        strip(p, w, c);
    }
    for (LineRenderer* l : LineRenderer::All()) {
        if (!l->isActiveAndEnabled() || !Camera::LayerIn(mask, l->gameObject()->layer) ||
            l->positions.size() < 2)
            continue;
        std::vector<Vector3> p = l->WorldPositions();
        // Repeating the first point closes the loop with one more segment. `p` is a local list, so
        // the renderer's positions are untouched.
        if (l->loop) p.push_back(p.front());
        std::vector<float> w;
        std::vector<Color> c;
        for (size_t i = 0; i < p.size(); ++i) {
            // Goes by index, not by length: the third of five points gets 0.5 however the points
            // are spaced.
            float k = static_cast<float>(i) / static_cast<float>(p.size() - 1);
            w.push_back(Mathf::Lerp(l->startWidth, l->endWidth, k));
            c.push_back(Color::Lerp(l->startColor, l->endColor, k));
        }
        strip(p, w, c);
    }
    if (v.empty()) return;
    ribbonShader_.Use();
    glUniformMatrix4fv(ribbonShader_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(ribbonVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    // Seven floats a vertex, so 21 a triangle: one segment adds 42 floats, six vertices and two
    // triangles.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 7));
    stats.drawCalls++;
    stats.triangles += static_cast<int>(v.size() / 21);
    glBindVertexArray(0);
}

}  // namespace platform::gl
