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

int CrossList(const uint8_t* data, size_t size) {
    return Guard([&] { (void)game::CrossDownManager::ParseList(Text(data, size)); });
}

int CrossState(const uint8_t* data, size_t size) {
    return Guard([&] {
        auto j = nlohmann::json::parse(Text(data, size), nullptr, false);
        if (j.is_discarded()) return;
        game::CrossSaveData s;
        std::string error;
        if (s.FromJson(j, error)) (void)s.ToJson().dump();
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

}  // namespace fuzz
