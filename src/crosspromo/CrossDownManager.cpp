/*
 * Runs a chain of routines that turns a server's list into unpacked media folders, videos first
 * and GIFs after them. Four counters in CrossSaveData drive it; each is both the number of entries
 * done and the index of the next one in packageNeeds. Downloads chain themselves from worker
 * callbacks, while unpacking is stepped by two routines: one starts the next archive, the other
 * wakes on isUnpack and begins the next round. ApplyList has to finish before the first download,
 * because workers then read packageNeeds without a lock.
 */
#include "crosspromo/CrossDownManager.h"

#include <algorithm>
#include <set>

#include "crosspromo/CrossDownload.h"
#include "crosspromo/CrossGameDefines.h"
#include "crosspromo/CrossIOHelper.h"
#include "crosspromo/CrossSaveData.h"
#include "crosspromo/CrossSaveManager.h"
#include "crosspromo/ZipManager.h"
#include "platform/io/Echo.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/net/WorkerThread.h"
#include "platform/os/Device.h"
#include "platform/scene/GameObject.h"
#include "services/DeploymentSettings.h"

namespace game {

using platform::Log;
using platform::NextFrame;
using platform::WaitForSeconds;
using platform::WaitUntil;

CrossDownManager* CrossDownManager::instance = nullptr;

CrossDownManager::CrossDownManager() = default;

CrossDownManager::~CrossDownManager() {
    // Worker callbacks capture this, so the threads must be joined before any member is destroyed.
    // After OnDestroy has run, this second call finds both vectors empty.
    StopWorkers();
    // A later manager may have taken over the pointer in its Awake; only the current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

void CrossDownManager::Awake() {
    instance = this;
    const auto& s = DeploymentSettings::Instance();
    App_Name = s.App_Name;
    serverBase_ = s.cross_server;
    ownPackage_ = s.package_name;
}

void CrossDownManager::Start() {
    if (serverBase_.empty()) {
        Log::Info("cross-promotion: no server address set; not downloading");
        return;
    }
    // The id request and the list request run side by side. The first id attempt and its repeat
    // after 2 s both come before DelayStart's 3 s are up.
    StartRoutine(IenumGetAdid());
    StartRoutine(DelayStart());
}

void CrossDownManager::OnDestroy() { StopWorkers(); }

void CrossDownManager::StopWorkers() {
    std::vector<std::unique_ptr<CrossDownload>> downloads;
    std::vector<std::unique_ptr<ZipManager>> unzips;
    {
        // Setting stopping_ and emptying the vectors under one lock leaves no gap in which a
        // callback could add a worker that nobody joins. Joining with the lock held would
        // deadlock, since a callback takes the same mutex in StartDownload.
        std::lock_guard lock(workersMutex_);
        stopping_ = true;
        downloads.swap(downloads_);
        unzips.swap(unzips_);
    }
    // Destroying them aborts the transfers and joins the threads, outside the lock: a callback
    // finishing meanwhile may still try to start the next one (and is refused).
    downloads.clear();
    unzips.clear();
}

platform::Routine CrossDownManager::IenumGetAdid() {
    adid = GetAdID();
    co_await WaitForSeconds{2.f};
    // Each attempt is a fresh routine rather than a loop, and the repeats end once an id has
    // arrived.
    if (adid.empty()) StartRoutine(IenumGetAdid());
}

std::string CrossDownManager::GetAdID() {
    std::string id;
    // The lambda writes to the local id by reference, so this depends on the answer being
    // delivered before the request returns. An empty result means no id yet.
    platform::Device::RequestAdvertisingIdentifier([&](const platform::Device::AdvertisingAnswer& a) {
        std::string line = "advertisingId: " + a.advertisingId +
                           " trackingEnabled: " + (a.trackingEnabled ? "true" : "false") +
                           " error: " + a.error;
        // The request repeats every 2 s until an id arrives; the same answer is logged once.
        if (line != lastAdAnswer_) Log::Info(line);
        lastAdAnswer_ = line;
        id = a.advertisingId;
    });
    return id;
}

platform::Routine CrossDownManager::DelayStart() {
    co_await WaitForSeconds{3.f};
    if (!GetComponent<CrossSaveManager>()) gameObject()->AddComponent<CrossSaveManager>();
    StartRoutine(GetUrlAndDownLoadImage());
}

std::string CrossDownManager::ListUrl() const {
    // Trailing slashes are dropped so that the appended path does not begin with a double one; a
    // base ending in "/" and one without it give the same address.
    std::string base = serverBase_;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/adjust/cache_cross_video?ifa=" + platform::Url::Encode(adid) +
           "&app_name=" + platform::Url::Encode(App_Name) + "&os=" + "android";
}

namespace {

// A list answer parsed on a thread of its own; the routine polls `done`.
struct ListParse {
    // Set after list is written. The atomic store publishes the list, so the routine may read it
    // only once it has seen true here.
    std::atomic<bool> done{false};
    std::optional<std::vector<CrossPackageNeed>> list;
};

std::shared_ptr<ListParse> StartListParse(std::string body) {
    auto parse = std::make_shared<ListParse>();
    // The thread holds its own share of the result and nothing of the manager, so it can finish
    // even if the routine waiting for it is gone.
    platform::StartDetached("cross-list", [parse, body = std::move(body)] {
        parse->list = CrossDownManager::ParseList(body);
        parse->done = true;
    });
    return parse;
}

}  // namespace

platform::Routine CrossDownManager::GetUrlAndDownLoadImage() {
    // A last attempt before the request. If the id is still empty the list is asked for anyway,
    // with an empty ifa value.
    if (adid.empty()) adid = GetAdID();
    savepath = platform::Paths::PersistentDataPath();
    platform::HttpRequest req;
    req.url = ListUrl();
    req.timeoutMs = 30000;
    req.maxBodyBytes = MAX_LIST_BYTES;
    auto op = platform::HttpClient::Instance().Send(req);
    co_await op;
    bool ok = op->response().status == 200;
    // Parsed off the main thread: even a bounded answer is too much work for one frame.
    std::shared_ptr<ListParse> parse;
    if (ok) {
        Log::Info("请求成功");
        parse = StartListParse(op->response().body);
    } else {
        // The line as the log has always carried it, then why the request failed.
        const platform::HttpResponse& r = op->response();
        Log::Info("请求错误,等待之后重新请求");
        Log::Info("cross-promotion list: " +
                  (r.status == 0 ? r.error : "HTTP status " + std::to_string(r.status)));
    }
    // A raw pointer in the condition (the frame's `parse` keeps it alive): GCC 12 mishandles
    // the destruction of non-trivial captures in a co_await's temporaries.
    if (parse) co_await WaitUntil{[p = parse.get()] { return p->done.load(); }};
    if (parse && !parse->list) {
        Log::Error("cross-promotion list: the answer is not a game list; retrying");
        ok = false;
    }
    // A failed request and an unusable answer end up here alike: this routine ends after starting
    // a new one, so nothing below runs without a parsed list.
    if (!ok) {
        co_await WaitForSeconds{RETRY_SECONDS};
        Log::Info("等待结束");
        StartRoutine(GetUrlAndDownLoadImage());
        co_return;
    }
    ApplyList(std::move(*parse->list));
    DownLoadStart();
    StartRoutine(waitToUnpackVideoZip());
    StartRoutine(waittoGoUnpack(true));
}

std::optional<std::vector<CrossPackageNeed>> CrossDownManager::ParseList(std::string_view body) {
    // Runs on a worker: the caller says the answer was not a list.
    auto parsed = platform::Json::Parse(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& j = *parsed;
    auto it = j.find("data");
    // A null "data" is a valid answer with no games and gives an empty list, whereas a missing
    // "data" or one of another type gives nullopt and makes the caller retry.
    if (it == j.end() || !(it->is_array() || it->is_null())) return std::nullopt;
    std::vector<CrossPackageNeed> list;
    if (it->is_array())
        for (const auto& e : *it) list.push_back(CrossPackageNeed::FromJson(e));
    return list;
}

void CrossDownManager::ApplyList(std::vector<CrossPackageNeed> list) {
    auto& save = CrossSaveData::Instance();
    save.ad_cache_start = true;
    CrossIOHelper::CreateDirectory(savepath + "/Video");
    CrossIOHelper::CreateDirectory(savepath + "/Gif");
    if (!save.packageNeeds) save.packageNeeds.emplace();
    auto& stored = *save.packageNeeds;
    // The server list only ever grows: entries already stored stay as stored.
    for (size_t i = stored.size(); i < list.size(); ++i)
        stored.push_back(std::make_shared<CrossPackageNeed>(std::move(list[i])));

    // Copies the pointers, not the entries. Filtering below therefore leaves the stored list
    // whole, while an edit to an entry shows in both. With 3 entries stored and 5 received, only
    // those at index 3 and 4 were added above.
    packageNeeds = stored;
    // This game itself is never promoted, however often the list names it.
    std::erase_if(packageNeeds, [&](const auto& p) { return p->package_name == ownPackage_; });
    std::vector<std::shared_ptr<CrossPackageNeed>> usable;
    std::set<std::string> taken;  // media names in use: two entries must not share files
    for (auto& p : packageNeeds) {
        std::replace(p->game_name.begin(), p->game_name.end(), ':',
                     '-');  // shared: the stored name changes too
        if (CrossGameDefines::MediaName(p->game_name).empty()) {
            Log::Error("cross-promotion list: game_name " + platform::Quoted(p->game_name, '"') + " of " +
                       platform::Echo(p->package_name) + " is not a plain file name of at most " +
                       std::to_string(CrossGameDefines::MAX_MEDIA_NAME_BYTES) + " bytes; skipped");
            continue;
        }
        // The check comes after ":" has become "-", so "A:B" and "A-B" count as the same name and
        // the first one keeps it.
        if (!taken.insert(p->game_name).second) {
            Log::Error("cross-promotion list: game_name " + platform::Quoted(p->game_name, '"') + " of " +
                       platform::Echo(p->package_name) + " is taken by an earlier entry; skipped");
            continue;
        }
        usable.push_back(p);
    }
    packageNeeds = std::move(usable);
}

void CrossDownManager::StartDownload(const std::string& url, const std::string& file, bool isVideo) {
    // Called from the main thread for the first entry and from the previous download's worker for
    // later ones, hence the lock. Finished downloads stay in the vector until StopWorkers:
    // dropping one from its own callback would make its thread join itself.
    std::lock_guard lock(workersMutex_);
    if (stopping_) return;
    downloads_.push_back(
        std::make_unique<CrossDownload>(url, file, true, [this, isVideo] { ComputeDownState(isVideo); }));
}

void CrossDownManager::StartUnzip(const std::string& zip, const std::string& dir, bool isVideo) {
    std::lock_guard lock(workersMutex_);
    if (stopping_) return;
    unzips_.push_back(std::make_unique<ZipManager>(zip, dir, [this, isVideo] { ZipComplete(isVideo); }));
}

void CrossDownManager::DownLoadStart() {
    auto& save = CrossSaveData::Instance();
    // With 5 entries and a counter of 2, entries 0 and 1 are done and this starts entry 2. The
    // bounds check comes first because the counter equals the size once everything is downloaded.
    const int i = save.DownLoadVideo.load();
    if (i >= static_cast<int>(packageNeeds.size())) {
        Log::Info("全部下载完毕");
        save.ad_cache_end = true;
        return;
    }
    const auto& p = *packageNeeds[static_cast<size_t>(i)];
    Log::Info(p.download_url);
    Log::Info("开始下载 " + std::to_string(i));
    // ApplyList has kept only plain, distinct names, so each entry gets a file of its own directly
    // under Video.
    StartDownload(p.download_url, savepath + "/Video/" + p.game_name + ".zip", true);
}

void CrossDownManager::StartDownLoadGif() {
    auto& save = CrossSaveData::Instance();
    const int i = save.DownLoadGif.load();
    if (i >= static_cast<int>(packageNeeds.size())) {
        Log::Info("全部Gif下载完毕");
        return;
    }
    const auto& p = *packageNeeds[static_cast<size_t>(i)];
    Log::Info(p.gif_download_url);
    Log::Info("开始下载Gif " + std::to_string(i));
    StartDownload(p.gif_download_url, savepath + "/Gif/" + p.game_name + ".zip", false);
}

// Runs on the download's worker thread, and only after a complete file. A failed download doesn't
// get here, so the counter stays at that entry and the chain goes no further.
void CrossDownManager::ComputeDownState(bool isVideo) {
    auto& save = CrossSaveData::Instance();
    auto& counter = isVideo ? save.DownLoadVideo : save.DownLoadGif;
    Log::Info("下载完成 " + std::to_string(counter.load()));
    // The new value comes from the increment itself, so the test and the count agree. With 3
    // entries, going from 1 to 2 starts entry 2, and going from 2 to 3 ends the chain.
    const int now = ++counter;
    if (now < static_cast<int>(packageNeeds.size())) {
        if (isVideo)
            DownLoadStart();
        else
            StartDownLoadGif();
    }
}

platform::Routine CrossDownManager::waitToUnpackVideoZip() {
    auto& save = CrossSaveData::Instance();
    const int n = static_cast<int>(packageNeeds.size());
    // The GIF stage starts once per run; a later wake-up must not start it again or clear the
    // flag the GIF chain is waiting for.
    if (gifStageStarted_ && save.ZipVideoUnpackNum.load() >= n) co_return;
    // Still true from the previous archive; left that way, waittoGoUnpack would pass at once
    // instead of waiting for this one.
    isUnpack = false;
    if (save.ZipVideoUnpackNum.load() >= n) {
        co_await NextFrame{};
        // Checked again because another run of this routine may have started the GIF stage during
        // the frame spent waiting.
        if (gifStageStarted_) co_return;
        gifStageStarted_ = true;
        Log::Info("视频解压数量已最大 可以开始处理Gif了");
        StartDownLoadGif();
        StartRoutine(waitToUnpackGifZip());
        StartRoutine(waittoGoUnpack(false));
        co_return;
    }
    // Waits until an archive is downloaded but not yet unpacked. With one unpacked and one
    // downloaded, entry 1 is still on its way; the wait ends when the download counter reaches 2.
    // The test against n keeps the index inside packageNeeds.
    co_await WaitUntil([&save, n] {
        int z = save.ZipVideoUnpackNum.load();
        return z < save.DownLoadVideo.load() && z < n;
    });
    const int k = save.ZipVideoUnpackNum.load();
    Log::Info("开始解压视频 " + std::to_string(k));
    const auto& p = *packageNeeds[static_cast<size_t>(k)];
    const std::string dir = savepath + "/Video/" + p.game_name;
    // A folder already in place is counted as done without unpacking again; ZipComplete then runs
    // on this thread rather than from an unzip callback.
    if (CrossIOHelper::IsDirectoryExists(dir))
        ZipComplete(true);
    else
        StartUnzip(dir + ".zip", dir, true);
}

platform::Routine CrossDownManager::waitToUnpackGifZip() {
    auto& save = CrossSaveData::Instance();
    isUnpack = false;
    const int n = static_cast<int>(packageNeeds.size());
    // Unlike the video routine, this one has no following stage to start, so a full count simply
    // ends it.
    if (save.ZipGifUnpackNum.load() >= n) co_return;
    co_await WaitUntil([&save, n] {
        int z = save.ZipGifUnpackNum.load();
        return z < save.DownLoadGif.load() && z < n;
    });
    const int k = save.ZipGifUnpackNum.load();
    Log::Info("开始解压Gif " + std::to_string(k));
    const auto& p = *packageNeeds[static_cast<size_t>(k)];
    const std::string dir = savepath + "/Gif/" + p.game_name;
    if (CrossIOHelper::IsDirectoryExists(dir))
        ZipComplete(false);
    else
        StartUnzip(dir + ".zip", dir, false);
}

void CrossDownManager::ZipComplete(bool isVideo) {
    auto& save = CrossSaveData::Instance();
    auto& counter = isVideo ? save.ZipVideoUnpackNum : save.ZipGifUnpackNum;
    Log::Info((isVideo ? "视频解压完成 " : "Gif解压完成 ") + std::to_string(counter.load()));
    // The counter goes up before the flag is set, so waittoGoUnpack finds the new count when it
    // wakes.
    ++counter;
    isUnpack = true;
}

platform::Routine CrossDownManager::waittoGoUnpack(bool isVideo) {
    co_await WaitUntil([this] { return isUnpack.load(); });
    auto& save = CrossSaveData::Instance();
    const int n = static_cast<int>(packageNeeds.size());
    if (isVideo) {
        if (save.ZipVideoUnpackNum.load() >= n && save.DownLoadVideo.load() >= n) {
            // With 2 videos, the first wake-up sees 1 of 2 and takes the branch below for another
            // round. The second sees 2 of 2 and runs the video routine once more, whose full-count
            // branch starts the GIF stage.
            if (!gifStageStarted_) StartRoutine(waitToUnpackVideoZip());
        } else {
            Log::Info("继续解压video");
            StartRoutine(waitToUnpackVideoZip());
            StartRoutine(waittoGoUnpack(true));
        }
    } else {
        if (save.ZipGifUnpackNum.load() >= n && save.DownLoadGif.load() >= n) co_return;
        Log::Info("继续解压Gif");
        StartRoutine(waitToUnpackGifZip());
        StartRoutine(waittoGoUnpack(false));
    }
}

nlohmann::json CrossDownManager::CountersJson() {
    auto& s = CrossSaveData::Instance();
    // Each counter is loaded separately, so while workers run the four values need not belong to
    // the same moment.
    return {{"DownLoadVideo", s.DownLoadVideo.load()},
            {"DownLoadGif", s.DownLoadGif.load()},
            {"ZipVideoUnpackNum", s.ZipVideoUnpackNum.load()},
            {"ZipGifUnpackNum", s.ZipGifUnpackNum.load()}};
}

}  // namespace game
