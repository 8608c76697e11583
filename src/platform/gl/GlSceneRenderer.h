#pragma once
#include "platform/gl/GlApi.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gl/GlModelPass.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/GlTextureCache.h"
#include "platform/gl/GlWorldUiRenderer.h"
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderBackend.h"

namespace platform {
class Camera;
class MeshRenderer;
class RenderTexture;
}  // namespace platform

namespace platform::gl {

// Draws the 3D world for each camera: shadow map from the sun, sky gradient, opaque meshes
// instanced by mesh and texture, loaded models (skinned on the GPU), then blended meshes, particles, trails
// and lines, with fog.
class GlSceneRenderer {
public:
    bool Init(GlTextureCache* textures, std::string& error);
    ~GlSceneRenderer();

    // Renders every enabled camera: those with a target texture first, then the screen ones
    // into the default framebuffer of `screenW` x `screenH`. A camera with a target texture renders
    // only while a widget shows that texture (SetShownTextures): a display stage on a page that is
    // shut or shrunk to nothing costs nothing.
    void RenderCameras(int screenW, int screenH, RenderStats& stats);
    // Render textures the next RenderCameras' widgets draw (ids, see RenderTexture::id).
    void SetShownTextures(std::vector<int> ids) { shownTextures_ = std::move(ids); }
    // World-space canvases' widgets for the next RenderCameras (health bars).
    void SetWorldWidgets(std::vector<WorldUiBatch> batches) { worldUi_.SetWidgets(std::move(batches)); }

    // GL texture holding a render texture's last picture (0 before its camera first rendered).
    static GLuint ColorTextureOf(const RenderTexture& rt);

private:
    std::vector<int> shownTextures_;
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::weak_ptr<const TerrainData> terrain;  // for terrain meshes: rebuilt when it is gone
        bool isTerrain = false;
        int lastUsedFrame = 0;
    };
    struct Instance {
        float model[16];
        float color[4];
    };
    struct Batch {
        GpuMesh* mesh = nullptr;
        GLuint texture = 0;
        bool lit = true;
        bool castShadows = true;
        std::vector<Instance> instances;
    };

    GpuMesh* MeshFor(const MeshDesc& d);
    void RenderCamera(Camera& cam, int w, int h, RenderStats& stats, bool toScreen);
    void RenderShadowMap(const std::vector<Batch*>& batches, RenderStats& stats);
    void DrawBatches(const std::vector<Batch*>& batches, RenderStats& stats, bool shadowPass);
    // Particles and ribbons of objects on the layers of `mask`, facing the camera; particles
    // fade out from nearFade.y to nearFade.x metres from the eye (none when both are 0).
    void DrawParticles(Camera& cam, int mask, const Matrix4x4& viewProj, Vector2 nearFade,
                       RenderStats& stats);
    void DrawRibbons(Camera& cam, int mask, const Matrix4x4& viewProj, RenderStats& stats);
    void UploadInstances(const std::vector<Batch*>& batches);
    void BindInstanceAttribs(size_t firstInstance);

    GlTextureCache* textures_ = nullptr;
    GlWorldUiRenderer worldUi_;
    GlModelPass modelPass_;
    GlShader meshShader_, shadowShader_, skyShader_, particleShader_, ribbonShader_;
    std::unordered_map<std::string, GpuMesh> meshes_;
    GLuint instanceVbo_ = 0;
    std::vector<Instance> instanceData_;
    GLuint emptyVao_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    GLuint ribbonVao_ = 0, ribbonVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 2048;
    Matrix4x4 lightViewProj_{1.0f};
    bool haveShadow_ = false;
    int frame_ = 0;
};

}  // namespace platform::gl
