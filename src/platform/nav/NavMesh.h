#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

// Something standing on the ground that agents must walk around (a rock, a trunk): an upright
// cylinder or a box turned about the up axis, given by its base.
struct NavObstacle {
    enum class Kind { Cylinder, Box };
    Kind kind = Kind::Cylinder;
    glm::vec3 base{0.f};          // centre of the bottom
    float radius = 0.5f;          // cylinder
    glm::vec3 halfExtents{0.5f};  // box
    float yaw = 0.f;              // box, degrees
    float height = 2.f;
};

struct NavBuildSettings {
    float cellSize = 0.4f;
    float cellHeight = 0.2f;
    float agentHeight = 1.8f;
    float agentRadius = 0.6f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.f;
};

// Walkable ground as triangles (x, y, z per vertex), plus what is carved out of it.
struct NavBuildInput {
    std::vector<float> vertices;
    std::vector<int32_t> indices;
    std::vector<NavObstacle> obstacles;
    NavBuildSettings settings;
};

// A baked walkable mesh with its own query object. Baking touches nothing shared, so it may run on
// a worker thread; queries belong to one thread at a time (the main thread once the level is up).
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // nullptr with a reason in `error` when the input is empty, out of range or yields no mesh.
    static std::shared_ptr<NavMesh> Bake(const NavBuildInput& input, std::string* error = nullptr);

    // The baked mesh as bytes (Detour's tile data, this machine's byte order), for storing.
    std::string Data() const;
    // A mesh from Data()'s bytes; nullptr with a reason when they are not a well-formed tile.
    static std::shared_ptr<NavMesh> FromData(std::string_view data, std::string* error = nullptr);

    int polygonCount() const { return polygonCount_; }
    // Nearest point of the mesh within `maxDistance` horizontally (and a few units vertically).
    bool SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh) const;
    // Corners of the path from `from` to `to` (both snapped onto the mesh); `complete` is false when
    // the path stops short because `to` cannot be reached. False when either end is off the mesh.
    bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners, bool& complete) const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    NavMesh();
    // Takes a tile made by Detour (owned afterwards, freed on failure too).
    static std::shared_ptr<NavMesh> FromTile(unsigned char* data, int dataSize, std::string* error);
    std::unique_ptr<Impl> impl_;
    int polygonCount_ = 0;
};

}  // namespace platform
