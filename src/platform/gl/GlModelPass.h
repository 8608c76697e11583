#pragma once
#include "platform/gl/GlApi.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gl/GlShader.h"
#include "platform/math/Math.h"
#include "platform/render/RenderBackend.h"

namespace platform {
class Camera;
class Model;
}  // namespace platform

namespace platform::gl {

class GlTextureCache;

// The 3D pass's loaded models: one instanced draw per model (and texture), skinned on the GPU
// from a float texture of joint matrices that holds every drawn instance's palette.
class GlModelPass {
public:
    // `fragment` is the scene's lit mesh fragment shader, shared so models and shapes match.
    bool Init(GlTextureCache* textures, const std::string& fragment, std::string& error);
    ~GlModelPass();

    using Sees = std::function<bool(Vector3 centre, float radius)>;
    // Where the camera is and how many screen heights one unit covers one unit in front of it
    // (0: every model drawn whole).
    struct LodView {
        Vector3 eye{0.f};
        float heightsPerUnit = 0.f;
    };
    // How far a coarser level may move a model's surface on screen, as a share of the screen's
    // height: two pixels of a 960-pixel window, two CSS pixels of a phone's screen whatever its
    // density, too little to see an animal change as it walks off.
    static constexpr float kLodMaxShare = 2.0f / 960.0f;
    // Collects the visible models on the layers of `drawMask` and, with `shadows`, those on the
    // layers of `castMask` casting into the shadow square (`castsNear` says whether a sphere is
    // near enough to cast). A model with levels of detail is drawn at the one its size on screen
    // allows, and casts its shadow with the same one (the coarsest when it is out of view).
    void Gather(int drawMask, int castMask, const Sees& inView, const Sees& castsNear, bool shadows,
                const LodView& view);
    void DrawShadows(const Matrix4x4& lightViewProj, RenderStats& stats);
    // The lit shader, for the scene renderer to set its light and fog uniforms on.
    GlShader& shader() { return shader_; }
    void Draw(RenderStats& stats);  // with shader() in use and its uniforms set
    void EndFrame(int frame);       // frees models nothing drew for a while

private:
    struct GpuModel {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::vector<std::pair<size_t, GLsizei>> lods;  // first index and count of each coarser level
        std::weak_ptr<const Model> source;
        int lastUsedFrame = 0;
    };
    struct Instance {
        float model[16];
        float color[4];
        float jointBase[4];  // x: first matrix in the joint texture, -1 for static models
    };
    struct Batch {
        GpuModel* gpu = nullptr;
        int lod = -1;  // -1: the whole mesh
        GLuint texture = 0;
        bool lit = true;
        std::vector<Instance> instances;
    };

    GpuModel* GpuFor(const std::shared_ptr<const Model>& m);
    void UploadJoints();
    void DrawList(std::unordered_map<std::string, Batch>& batches, RenderStats& stats, bool shadow);

    GlTextureCache* textures_ = nullptr;
    GlShader shader_, shadowShader_;
    std::unordered_map<const Model*, GpuModel> models_;
    std::unordered_map<std::string, Batch> opaque_, casters_;
    std::vector<float> joints_;  // 16 floats a matrix
    GLuint jointTex_ = 0, instanceVbo_ = 0;
    int frame_ = 0;
};

}  // namespace platform::gl
