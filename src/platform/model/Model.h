#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

// Bounds on a model file: it comes from outside, so what it may ask of the game is capped.
struct ModelBounds {
    static constexpr size_t maxVertices = 200000;
    static constexpr size_t maxIndices = 600000;
    static constexpr size_t maxJoints = 64;
    static constexpr size_t maxClips = 32;
    static constexpr size_t maxKeys = 4096;  // per channel
    static constexpr size_t maxChannels = 512;
    static constexpr size_t maxBytes = 16u << 20;
};

struct ModelVertex {
    Vector3 position;
    Vector3 normal;
    Color color;
    float joints[4] = {0, 0, 0, 0};  // joint indices (floats: one vertex layout for every GL)
    float weights[4] = {1, 0, 0, 0};
};

struct JointPose {
    Vector3 translation{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    Vector3 scale{1.f};
};

struct ModelJoint {
    std::string name;
    int parent = -1;  // an earlier joint, or -1
    JointPose rest;
    Matrix4x4 inverseBind{1.f};
};

enum class ChannelPath { Translation, Rotation, Scale };

struct ModelChannel {
    int joint = 0;
    ChannelPath path = ChannelPath::Rotation;
    bool step = false;
    std::vector<float> times;     // ascending
    std::vector<Vector4> values;  // xyz (translation, scale) or a quaternion's xyzw
};

struct ModelClip {
    std::string name;
    float duration = 0.f;
    std::vector<ModelChannel> channels;
};

// An empty node of the file, named: a place on the model that parts hang on (a muzzle, a sight).
struct ModelMarker {
    std::string name;
    Vector3 position{0.f};  // model space, rest pose
};

// Fewer triangles over the same vertices, for a model far enough away that the difference stays
// under a pixel or two.
struct ModelLod {
    size_t firstIndex = 0;  // into Model::lodIndices
    size_t indexCount = 0;
    float error = 0.f;        // how far the surface moved at most, in model units
    bool shadowOnly = false;  // too coarse to look at: only the shadows of far models use it
};

// A skinned (or static) triangle mesh with its skeleton and clips, in the game's left-handed
// space (files are right-handed glTF; x is mirrored on load). Static models have no joints.
class Model {
public:
    std::string file;
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;   // clockwise seen from outside, like the procedural meshes
    std::vector<ModelJoint> joints;  // parents before children
    std::vector<ModelClip> clips;
    std::vector<ModelMarker> markers;        // named nodes with no mesh that are no joint
    Vector3 boundsMin{0.f}, boundsMax{0.f};  // of the rest pose
    std::vector<ModelLod> lods;              // coarser and coarser (none: always drawn whole)
    std::vector<uint32_t> lodIndices;        // their triangles, one level after another, into
    std::vector<ModelVertex> lodVertices;    // their own corners (faces flat, as the model's)

    // Builds two coarser levels of detail with meshoptimizer's simplifier (Load does it for
    // skinned models, the animals), and a much coarser one for far shadows; a level that saves
    // too little is left out.
    void BuildLods();
    // The level to draw when one model unit covers `perUnit` of the screen (pixels, heights):
    // the coarsest whose error stays within `maxError` of the same measure, or -1 for the whole
    // mesh.
    int LodFor(float perUnit, float maxError) const;
    // The level a far model's shadow is drawn with (the coarsest there is), -1 for none.
    int ShadowLod() const;

private:
    void AddLevel(const std::vector<uint32_t>& triangles, float error, bool shadowOnly, size_t& previous);

public:
    const ModelClip* FindClip(const std::string& name) const;
    const ModelMarker* FindMarker(const std::string& name) const;
    float BoundingRadius() const;  // around the bounds' centre
    Vector3 BoundsCentre() const { return (boundsMin + boundsMax) * 0.5f; }

    // Local joint poses of a clip at `time` seconds (clamped to the clip); rest pose without a clip.
    void Sample(const ModelClip* clip, float time, std::vector<JointPose>& out) const;
    // Skinning matrices (joint world * inverse bind) for local poses.
    void Palette(const std::vector<JointPose>& poses, std::vector<Matrix4x4>& out) const;

    // Reads a glTF binary; throws GameError "<where>: <what>" when it is broken or too big.
    static Model FromGlb(const std::string& bytes, const std::string& where);
    // Loads "models/animals/deer.glb" from the assets folder once and shares it; throws
    // GameError naming the file when it is missing or broken.
    static std::shared_ptr<const Model> Load(const std::string& path);
    static void ClearCache();  // tests
};

// Blends two poses joint by joint (t = 0: a, 1: b) into a.
void BlendPoses(std::vector<JointPose>& a, const std::vector<JointPose>& b, float t);

}  // namespace platform
