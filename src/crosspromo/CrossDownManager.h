#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/CrossPackageNeed.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace game {

class CrossDownload;
class ZipManager;

// Fills the local cache of other games' promotional media: asks the cross-promotion server for
// the list, then downloads and unpacks each game's video archive, then each GIF archive. The
// sequencing runs here as routines; downloads and unpacking run on worker threads whose
// callbacks change the shared counters.
class CrossDownManager : public platform::Component {
public:
    static CrossDownManager* instance;

    std::string App_Name;
    std::string adid;
    std::string savepath;
    std::vector<std::shared_ptr<CrossPackageNeed>> packageNeeds;
    std::atomic<bool> isUnpack{false};

    CrossDownManager();
    ~CrossDownManager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    platform::Routine IenumGetAdid();
    std::string GetAdID();
    platform::Routine DelayStart();
    platform::Routine GetUrlAndDownLoadImage();
    void DownLoadStart();
    void StartDownLoadGif();
    void ComputeDownState(bool isVideo);
    platform::Routine waitToUnpackVideoZip();
    platform::Routine waitToUnpackGifZip();
    void ZipComplete(bool isVideo);
    platform::Routine waittoGoUnpack(bool isVideo);

    // The list request's address (values percent-encoded).
    std::string ListUrl() const;
    // {"DownLoadVideo":…,"DownLoadGif":…,"ZipVideoUnpackNum":…,"ZipGifUnpackNum":…}
    static nlohmann::json CountersJson();
    // The games of a list answer ({"data": [...]} or {"data": null}), or none when the text is not
    // such an answer. Pure, so it runs on a worker: a list answer may be large.
    static std::optional<std::vector<CrossPackageNeed>> ParseList(std::string_view body);
    // The largest list answer read; a longer one is refused (and retried later).
    static constexpr size_t MAX_LIST_BYTES = 4u << 20;
    // Seconds between list attempts after a failure.
    static constexpr float RETRY_SECONDS = 5.f;

private:
    void StartDownload(const std::string& url, const std::string& file, bool isVideo);
    void StartUnzip(const std::string& zip, const std::string& dir, bool isVideo);
    void StopWorkers();
    void ApplyList(std::vector<CrossPackageNeed> list);

    std::string serverBase_;
    std::string ownPackage_;
    std::string lastAdAnswer_;
    bool gifStageStarted_ = false;
    std::mutex workersMutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<CrossDownload>> downloads_;
    std::vector<std::unique_ptr<ZipManager>> unzips_;
};

}  // namespace game
