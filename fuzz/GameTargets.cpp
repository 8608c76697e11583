#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzTargets.h"
#include "Guard.h"
#include "animals/Line.h"
#include "content/LevelSceneData.h"
#include "crosspromo/CrossDownManager.h"
#include "crosspromo/CrossSaveData.h"
#include "platform/anim/AnimatorController.h"
#include "platform/io/Json.h"
#include "platform/nav/NavMesh.h"
#include "platform/net/ZipExtractor.h"

namespace fuzz {

// A line text; what it writes back must read back as the same line.
int Line(const uint8_t* data, size_t size) {
    return Guard([&] {
        game::Line l(Text(data, size));
        const std::string text = l.ToString();
        std::string again;
        try {
            again = game::Line(text).ToString();
        } catch (const std::exception&) {
            std::abort();  // the game wrote a text it cannot read
        }
        if (again != text) std::abort();
    });
}

// The list is parsed on a worker and the state as the game starts: neither is inside a catch.
int CrossList(const uint8_t* data, size_t size) {
    return MustNotThrow([&] { (void)game::CrossDownManager::ParseList(Text(data, size)); });
}

int CrossState(const uint8_t* data, size_t size) {
    return MustNotThrow([&] {
        auto j = platform::Json::Parse(Text(data, size));
        if (!j) return;
        game::CrossSaveData s;
        std::string error;
        if (s.FromJson(*j, error)) (void)s.ToJson().dump();
    });
}

// The bytes as an archive file, unpacked into a scratch folder that is emptied afterwards.
int Zip(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("ts-fuzz-zip-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path archive = dir / "in.zip";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::ZipExtractor::Limits limits;
    limits.maxTotalBytes = 16u << 20;
    limits.maxEntries = 1000;
    Guard([&] { (void)platform::ZipExtractor::Extract(archive.string(), (dir / "out").string(), limits); });
    // Nothing may land outside the target (or its staging folder), and no link may be made.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const auto name = e.path().filename();
        if (name != "in.zip" && name != "out" && name != "out.partial") std::abort();
    }
    if (fs::exists(dir / "out", ec))
        for (const auto& e : fs::recursive_directory_iterator(dir / "out", ec))
            if (e.is_symlink()) std::abort();
    fs::remove_all(dir / "out", ec);
    fs::remove_all(dir / "out.partial", ec);
    return 0;
}

int Animator(const uint8_t* data, size_t size) {
    return Guard([&] { (void)platform::AnimatorController::Parse(Text(data, size), "fuzz"); });
}

int Scene(const uint8_t* data, size_t size) {
    return Guard([&] { (void)content::LevelSceneData::Parse(Text(data, size), "fuzz"); });
}

// The tile bytes of a baked walkable mesh (assets/scenes/<n>.nav past its header); a tile the
// checks let through must stand up to the queries the game makes.
int NavMesh(const uint8_t* data, size_t size) {
    auto mesh = platform::NavMesh::FromData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!mesh) return 0;
    glm::vec3 on{0.f};
    std::vector<glm::vec3> corners;
    bool complete = false;
    for (float x = -120.f; x <= 120.f; x += 40.f) {
        mesh->SamplePosition({x, 0.f, -x}, 50.f, on);
        mesh->FindPath({x, 0.f, x}, {-x, 0.f, 30.f - x}, corners, complete);
    }
    return 0;
}

}  // namespace fuzz
