#include "data/SaveManager.h"

#include "data/GameDefines.h"
#include "data/IOHelper.h"
#include "data/SaveData.h"
#include "platform/io/File.h"
#include "platform/io/FileWriteQueue.h"
#include "platform/log/Log.h"

namespace game {

using platform::Log;

bool SaveManager::donsave = false;

namespace {
std::string& HoldReason() {
    static std::string why;
    return why;
}

bool scheduled = false;  // main thread only
}  // namespace

bool SaveManager::Save() {
    if (donsave) return true;
    if (!HoldReason().empty()) {
        Log::Warning("save skipped: " + HoldReason());
        return false;
    }
    SaveData& record = SaveData::Instance();
    // Loading may itself have held saves back (an unreadable file it could not keep aside).
    if (!HoldReason().empty()) return false;
    auto encode = [dir = GameDefines::SAVEDATA_DIRECTORY(),
                   text = IOHelper::DeferredText(record)](std::string* error) -> std::optional<std::string> {
        if (!IOHelper::CreateDirectory(dir, error)) return std::nullopt;
        return text(error);
    };
    platform::FileWriteQueue::Put(
        GameDefines::SAVEDATA_FILENAME(), std::move(encode), [](const std::string& error) {
            Log::Error("save failed (the record stays in memory; the next save tries again): " + error);
        });
    return true;
}

bool SaveManager::Flush() { return platform::FileWriteQueue::Flush(); }

void SaveManager::ScheduleSave() { scheduled = true; }

void SaveManager::LateUpdate() {
    if (!scheduled) return;
    scheduled = false;
    Save();
}

void SaveManager::DeveloperReset() {
    Flush();  // a save still waiting would bring the file back
    std::string error;
    if (!platform::File::Delete(GameDefines::SAVEDATA_FILENAME(), &error))
        Log::Error("developer reset: " + error);
    donsave = true;
}

void SaveManager::HoldSaves(const std::string& why) { HoldReason() = why; }

void SaveManager::ResetForTests() {
    Flush();  // nothing of one test lands in the next one's folder
    donsave = false;
    scheduled = false;
    HoldReason().clear();
}

void SaveManager::Awake() {
    const std::string dir = GameDefines::SAVEDATA_DIRECTORY();
    Log::Info("save folder: " + dir);
    std::string error;
    if (!IOHelper::CreateDirectory(dir, &error)) {
        Log::Error("save folder: " + error);
        return;
    }
    const std::string file = GameDefines::SAVEDATA_FILENAME();
    if (platform::File::IsPresent(file)) return;
    // No file yet: a new player, unless someone already built a record this run; keep that one.
    if (!SaveData::HasInstance()) SaveData::GetDefaultSaveData();
    Save();
}

void SaveManager::OnApplicationQuit() {
    Save();
    Flush();
}

void SaveManager::OnApplicationFocus(bool /*focus*/) { Save(); }

}  // namespace game
