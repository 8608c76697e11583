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

// A line text, and the text it writes back read again.
int Line(const uint8_t* data, size_t size) {
    return Guard([&] {
        game::Line l(Text(data, size));
        game::Line again(l.ToString());
        (void)again;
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
    std::error_code ec;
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
