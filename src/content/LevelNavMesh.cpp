/*
 * Stores navigation meshes with proof of what they were baked from, and falls back to baking when
 * the proof fails. NavFileBytes writes a marker line, the hash of the bake input, the hash of the
 * mesh bytes and then the bytes; MeshBytes takes that layout apart again, so the two must change
 * together. CheckLevelNavFile and LoadLevelNavMesh both go through ReadStored, so they judge a
 * file alike, but only the second bakes.
 */
#include "content/LevelNavMesh.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/io/Sha256.h"
#include "platform/log/Log.h"

namespace content {

namespace {

// Changing this text makes every stored file count as Damaged.
constexpr std::string_view kMagic = "trailscope-navmesh 1\n";

// Copies the value's raw memory, so it suits plain numbers only: padding or pointers in a struct
// would make equal inputs hash differently.
template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Every number the bake reads, in a fixed order and fixed widths (counts as 64 bits, whatever the
// platform's size_t: the browser's is 32): equal hashes mean an equal bake.
std::string InputHash(const platform::NavBuildInput& in) {
    std::string b;
    b.reserve(in.vertices.size() * 4 + in.indices.size() * 4 + in.obstacles.size() * 64 + 64);
    // Each list is preceded by its count, so values cannot slide from one list into the next and
    // still give the same bytes.
    Put(b, static_cast<uint64_t>(in.vertices.size()));
    b.append(reinterpret_cast<const char*>(in.vertices.data()), in.vertices.size() * sizeof(float));
    Put(b, static_cast<uint64_t>(in.indices.size()));
    b.append(reinterpret_cast<const char*>(in.indices.data()), in.indices.size() * sizeof(int32_t));
    Put(b, static_cast<uint64_t>(in.obstacles.size()));
    for (const auto& o : in.obstacles) {
        Put(b, static_cast<int>(o.kind));
        for (float f : {o.base.x, o.base.y, o.base.z, o.radius, o.halfExtents.x, o.halfExtents.y,
                        o.halfExtents.z, o.yaw, o.height})
            Put(b, f);
    }
    // A setting added to the bake must be added here too, or files baked with its old value would
    // still pass as Current.
    const auto& s = in.settings;
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope})
        Put(b, f);
    return platform::Sha256Hex(b);
}

// The mesh bytes of a stored file made from input of hash `want`; none when the file is not one.
std::optional<std::string_view> MeshBytes(std::string_view file, const std::string& want, NavFileState& state,
                                          std::string& why) {
    // Set up front for the early returns below; only a full pass or a stale input changes the
    // state.
    state = NavFileState::Damaged;
    why = "not a navigation mesh file";
    if (file.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    file.remove_prefix(kMagic.size());
    // Two 64-digit hashes, each followed by a line break, take 130 bytes: breaks at 64 and 129,
    // mesh bytes from 130 on.
    if (file.size() < 130 || file[64] != '\n' || file[129] != '\n') return std::nullopt;
    const std::string_view inputHash = file.substr(0, 64), meshHash = file.substr(65, 64);
    const std::string_view mesh = file.substr(130);
    why = "its mesh bytes do not match their hash";
    // Checked before the input hash, so a file that is both corrupt and outdated is reported as
    // Damaged.
    if (platform::Sha256Hex(mesh) != meshHash) return std::nullopt;
    if (inputHash != want) {
        state = NavFileState::Stale;
        return std::nullopt;
    }
    state = NavFileState::Current;
    // A view into `file`, valid only while the caller keeps that text alive.
    return mesh;
}

}  // namespace

std::string NavFilePath(const std::string& name) {
    return platform::Paths::AssetsPath() + "/scenes/" + name + ".nav";
}

std::string NavFileBytes(const platform::NavBuildInput& input, const platform::NavMesh& mesh) {
    const std::string data = mesh.Data();
    return std::string(kMagic) + InputHash(input) + "\n" + platform::Sha256Hex(data) + "\n" + data;
}

namespace {

// Reads the stored file of `name`: its state, the mesh when it is current, and why it is not.
LevelNav ReadStored(const std::string& path, const platform::NavBuildInput& input, std::string& why) {
    LevelNav nav;
    if (auto text = platform::File::ReadAllText(path, &why)) {
        if (auto bytes = MeshBytes(*text, InputHash(input), nav.file, why)) {
            nav.mesh = platform::NavMesh::FromData(*bytes, &why);
            if (nav.mesh) return nav;
            // The hashes matched, so MeshBytes left the state at Current; bytes that still cannot
            // be read as a mesh must take it back.
            nav.file = NavFileState::Damaged;
        }
        why =
            nav.file == NavFileState::Stale ? "baked from other ground or settings" : "damaged (" + why + ")";
    } else {
        nav.file = NavFileState::Missing;
        why = "not baked yet";
    }
    return nav;
}

}  // namespace

NavFileState CheckLevelNavFile(const std::string& name, const platform::NavBuildInput& input, std::string* why) {
    std::string reason;
    const NavFileState state = ReadStored(NavFilePath(name), input, reason).file;
    // The reason is dropped on success because MeshBytes leaves its last candidate message in it.
    if (why) *why = state == NavFileState::Current ? std::string() : reason;
    return state;
}

LevelNav LoadLevelNavMesh(const std::string& name, const platform::NavBuildInput& input, std::string* error) {
    const std::string path = NavFilePath(name);
    std::string why;
    LevelNav nav = ReadStored(path, input, why);
    if (nav.mesh) return nav;
    platform::Log::Warning("navigation mesh " + path + ": " + why +
                           "; baking it now (rebake with tools/bake_navmesh to start faster)");
    // The fresh mesh stays in memory and is not written to disk, so the next start bakes again.
    // nav.file keeps describing the stored file, and `error` is handed only to this bake.
    nav.mesh = platform::NavMesh::Bake(input, error);
    return nav;
}

}  // namespace content
