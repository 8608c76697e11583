/*
 * Holds the one shared cross-promotion state and maps it to and from JSON. The first Instance()
 * call builds it from the state file, and later calls return the same object until Reset() drops
 * it. When reading, the package list is rebuilt before the counters, because its size is their
 * upper limit.
 */
#include "crosspromo/CrossSaveData.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "crosspromo/CrossGameDefines.h"
#include "crosspromo/CrossIOHelper.h"
#include "platform/log/Log.h"

namespace game {

namespace {

std::mutex gMutex;
std::unique_ptr<CrossSaveData> gInstance;

// A missing, non-integer or negative value reads as 0; a large one is capped at INT32_MAX before
// the narrowing cast.
int Count(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return 0;
    auto v = it->get<long long>();
    return v < 0 ? 0 : static_cast<int>(std::min<long long>(v, INT32_MAX));
}

bool Flag(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

CrossSaveData& CrossSaveData::Instance() {
    // The lock covers the lookup and the first load, not the use of the returned reference, so
    // Reset() must not run while a caller still holds one.
    std::lock_guard lock(gMutex);
    if (gInstance) return *gInstance;
    gInstance = std::make_unique<CrossSaveData>();
    const std::string file = CrossGameDefines::SAVEDATA_FILENAME();
    if (!CrossIOHelper::IsFileExists(file)) return *gInstance;
    std::string error;
    auto j = CrossIOHelper::GetData(file, &error);
    if (j && gInstance->FromJson(*j, error)) return *gInstance;
    // Neither GetData nor FromJson gave a reason here, so one is supplied for the log line.
    if (error.empty()) error = file + " is empty";
    platform::Log::Error("cross-promotion state: " + error +
                         "; kept aside as CrossSave.bad, starting afresh");
    // With an error_code a failed rename does not throw; the fresh state is used either way.
    std::error_code ec;
    std::filesystem::rename(file, file + ".bad", ec);
    gInstance = std::make_unique<CrossSaveData>();
    return *gInstance;
}

void CrossSaveData::Reset() {
    std::lock_guard lock(gMutex);
    gInstance.reset();
}

nlohmann::ordered_json CrossSaveData::ToJson() const {
    nlohmann::ordered_json j;
    // An absent list is written as null and an empty one as []. FromJson keeps the difference,
    // since null is not an array and leaves packageNeeds unset.
    if (packageNeeds) {
        j["packageNeeds"] = nlohmann::ordered_json::array();
        for (const auto& p : *packageNeeds) j["packageNeeds"].push_back(p->ToJson());
    } else {
        j["packageNeeds"] = nullptr;
    }
    j["DownLoadVideo"] = DownLoadVideo.load();
    j["DownLoadGif"] = DownLoadGif.load();
    j["ZipVideoUnpackNum"] = ZipVideoUnpackNum.load();
    j["ZipGifUnpackNum"] = ZipGifUnpackNum.load();
    j["NeedOpenOtherGame"] = NeedOpenOtherGame;
    j["ad_cache_start"] = ad_cache_start.load();
    j["ad_cache_end"] = ad_cache_end.load();
    return j;
}

bool CrossSaveData::FromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "the state is not a JSON object";
        return false;
    }
    packageNeeds.reset();
    if (auto it = j.find("packageNeeds"); it != j.end() && it->is_array()) {
        packageNeeds.emplace();
        for (const auto& e : *it)
            packageNeeds->push_back(std::make_shared<CrossPackageNeed>(CrossPackageNeed::FromJson(e)));
    }
    // Counters never run past the list or ahead of each other, whatever the file says.
    const int n = packageNeeds ? static_cast<int>(packageNeeds->size()) : 0;
    // With 5 packages, a stored DownLoadVideo of 9 becomes 5, and a ZipVideoUnpackNum of 7 is then
    // cut to 5 too.
    int dv = std::min(Count(j, "DownLoadVideo"), n), dg = std::min(Count(j, "DownLoadGif"), n);
    DownLoadVideo = dv;
    DownLoadGif = dg;
    ZipVideoUnpackNum = std::min(Count(j, "ZipVideoUnpackNum"), dv);
    ZipGifUnpackNum = std::min(Count(j, "ZipGifUnpackNum"), dg);
    NeedOpenOtherGame = Flag(j, "NeedOpenOtherGame");
    ad_cache_start = Flag(j, "ad_cache_start");
    ad_cache_end = Flag(j, "ad_cache_end");
    return true;
}

}  // namespace game
