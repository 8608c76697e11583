#pragma once

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/CrossPackageNeed.h"

namespace game {

// The persistent state of the cross-promotion cache. The counters and flags are shared with the
// download and unpack threads, hence atomic; the list is only touched on the main thread.
class CrossSaveData {
public:
    // Loaded from the state file on first use. A missing file gives a fresh state; an empty or
    // unreadable one is kept aside as "CrossSave.bad" with an error line and a fresh state is used
    // (the media already on disk is then found again without downloading it twice).
    static CrossSaveData& Instance();
    // Forgets the loaded instance (tests; a new run in the same process).
    static void Reset();

    std::optional<std::vector<std::shared_ptr<CrossPackageNeed>>> packageNeeds;
    std::atomic<int> DownLoadVideo{0};
    std::atomic<int> DownLoadGif{0};
    std::atomic<int> ZipVideoUnpackNum{0};
    std::atomic<int> ZipGifUnpackNum{0};
    bool NeedOpenOtherGame = false;
    std::atomic<bool> ad_cache_start{false};
    std::atomic<bool> ad_cache_end{false};

    nlohmann::ordered_json ToJson() const;
    // Rebuilds a state from the file's JSON; false with `error` when it is not a state object.
    bool FromJson(const nlohmann::json& j, std::string& error);
};

}  // namespace game
