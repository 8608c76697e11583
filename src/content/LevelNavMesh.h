#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/nav/NavMesh.h"

namespace content {

// A level's walkable mesh is baked once, when the scenes are made (tools/bake_navmesh writes
// assets/scenes/<name>.nav), and loaded at start-up. The file names the hash of the exact bake
// input (ground triangles, obstacles, settings) and of its mesh bytes; a file that is missing,
// damaged or baked from other input is not used: the mesh is baked on the spot, with a warning.
enum class NavFileState { Current, Missing, Stale, Damaged };

struct LevelNav {
    std::shared_ptr<platform::NavMesh> mesh;
    NavFileState file = NavFileState::Missing;
};

// `name` is the scene's name ("1" ... "6"). Throws nothing; mesh is null (and *error set) only
// when baking fails too.
LevelNav LoadLevelNavMesh(const std::string& name, const platform::NavBuildInput& input, std::string* error);

// Whether the stored file of `name` fits `input` (without baking); *why says what is wrong with it.
NavFileState CheckLevelNavFile(const std::string& name, const platform::NavBuildInput& input, std::string* why);

// The stored form of `mesh`, baked from `input`.
std::string NavFileBytes(const platform::NavBuildInput& input, const platform::NavMesh& mesh);
// The file's path under the assets folder.
std::string NavFilePath(const std::string& name);

}  // namespace content
