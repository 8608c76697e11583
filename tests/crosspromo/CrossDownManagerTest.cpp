/*
 * Runs the cross-promotion downloader from end to end: a loopback server answers with the list of
 * games, nginx serves their zip archives, and state and media go to a temporary data folder. The
 * manager fetches the list, downloads and unpacks the videos, and only then turns to the GIFs.
 * Tests run engine frames until a counter or a log line shows the stage they wait for, then look
 * at files, requests and saved state. Quitting writes the state file and clears the copy in
 * memory, so a second launch within a test acts as a restart.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "crosspromo/CrossDownManager.h"
#include "crosspromo/CrossGameDefines.h"
#include "crosspromo/CrossSaveData.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "services/DeploymentSettings.h"
#include "support/LoopbackHttpServer.h"
#include "support/Nginx.h"

using namespace game;
using testsupport::NginxServer;
using testsupport::TempDir;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The fixture sets this as the running game's package, so a list entry carrying it stands for the
// game itself.
const char* kOwnPackage = "com.trailscope.game";

// The cross-promotion server's list endpoint, answering whatever the test sets.
struct ListServer : testsupport::LoopbackHttpServer {
    // Guards the answer and the recorded queries, which the server's thread and the test both
    // touch.
    std::mutex mutex;
    std::string body = R"({"code":0,"data":[]})";
    int status = 200;
    std::vector<std::string> queries;
    ListServer() {
        server.Get("/adjust/cache_cross_video", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // The raw target is kept, so percent-encoding can be checked as it was sent.
            queries.push_back(req.target);
            res.status = status;
            res.set_content(body, "application/json");
        });
        Start();
    }
    // Stops the server here, while the members the handler uses still exist; a base destructor
    // would run after they are gone.
    ~ListServer() { Stop(); }
    void Set(const json& list) {
        std::lock_guard lock(mutex);
        body = json{{"code", 0}, {"data", list}}.dump();
    }
};

struct CrossPromoRun : ::testing::Test {
    TempDir data;
    NginxServer nginx;
    ListServer list;

    void SetUp() override {
        platform::Engine::Instance().Reset();
        // Saved state is kept under this folder, so the path is set before the old state is
        // dropped and before anything is launched.
        platform::Paths::SetPersistentDataPath(data.path());
        CrossSaveData::Reset();
        auto& s = DeploymentSettings::Instance();
        s.Clear();
        s.cross_server = "http://127.0.0.1:" + std::to_string(list.port);
        s.package_name = kOwnPackage;
        // The space and the ampersand are there to show whether the query is encoded.
        s.App_Name = "Trail Scope&x";
    }
    void TearDown() override {
        // Runs while the servers and the temporary folder are still alive, since the fixture's
        // members are destroyed only after TearDown.
        Quit();
        DeploymentSettings::Instance().Clear();
    }

    // A game's two archives on nginx, made with the zip tool.
    json Game(const std::string& name, const std::string& package = "") {
        // MediaName gives an empty string for a name it refuses. Such archives are served as
        // "unsafe", so a search of the requests for that word shows whether one was ever fetched.
        std::string safe =
            CrossGameDefines::MediaName(name).empty() ? "unsafe" : CrossGameDefines::MediaName(name);
        for (const char* kind : {"v", "g"}) {
            std::string dir = nginx.root() + "/src/" + kind + "/" + safe;
            // The file begins with its kind and the raw game name, such as "v:Elk:", so a test can
            // tell whose media ended up in a folder.
            testsupport::WriteFile(dir + "/media.txt",
                                   std::string(kind) + ":" + name + ":" +
                                       testsupport::PatternBytes(20000, static_cast<unsigned>(name.size())));
            fs::create_directories(nginx.root() + "/" + kind);
            // Zipping from inside the folder makes the entry a bare "media.txt" with no
            // directories in its path.
            testsupport::Run("cd '" + dir + "' && zip -q '" + nginx.root() + "/" + kind + "/" + safe +
                             ".zip' media.txt");
        }
        // The raw name goes into the entry, while the URLs use the cleaned one.
        return {{"package_name", package.empty() ? "com.other." + safe : package},
                {"platform", "android"},
                {"status", 1},
                {"game_name", name},
                {"desc", "d"},
                {"game_download_url", "market://details?id=x"},
                {"gif_download_url", nginx.Url("/g/" + safe + ".zip")},
                {"download_url", nginx.Url("/v/" + safe + ".zip")},
                {"adjust_name", name}};
    }

    CrossDownManager* Launch() {
        auto* go = platform::GameObject::Create("CrossDownManager");
        return go->AddComponent<CrossDownManager>();
    }
    // Frames until `done` holds (bounded by wall time); false when it never did.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 20) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (std::chrono::steady_clock::now() < end) {
            platform::Engine::Instance().Frame(1.f / 60.f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The application quits: state written, everything torn down, the state forgotten.
    void Quit() {
        // The quit message has to reach the manager while it still exists, so it comes before the
        // engine reset.
        platform::Engine::Instance().SendApplicationQuit();
        platform::Engine::Instance().Reset();
        CrossSaveData::Reset();
    }
    json StateFile() { return json::parse(testsupport::ReadFile(CrossGameDefines::SAVEDATA_FILENAME())); }
    int Zg() { return CrossSaveData::Instance().ZipGifUnpackNum.load(); }
    int Zv() { return CrossSaveData::Instance().ZipVideoUnpackNum.load(); }
    // Matches part of an access log line, which holds method, path, range and status, as in "GET
    // /v/V3.zip bytes=777- 206".
    std::vector<std::string> Requests(const std::string& fragment) {
        std::vector<std::string> out;
        for (auto& l : nginx.AccessLog())
            if (l.find(fragment) != std::string::npos) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(CrossPromoRun, DownloadsAndUnpacksEverySafeGameVideosFirst) {
    SKIP_WITHOUT_NGINX(nginx);
    list.Set({Game("Elk"), Game("Own", kOwnPackage), Game("A:B"), Game("../../x"), Game("Moose")});
    platform::LogCapture cap;
    Launch();
    // Five entries are listed; the own package and "../../x" drop out, which leaves three.
    ASSERT_TRUE(RunUntil([&] { return Zg() == 3; })) << "Zv=" << Zv() << " Zg=" << Zg();
    for (const char* g : {"Elk", "A-B", "Moose"}) {
        EXPECT_TRUE(fs::exists(data / ("Video/" + std::string(g) + "/media.txt"))) << g;
        EXPECT_TRUE(fs::exists(data / ("Gif/" + std::string(g) + "/media.txt"))) << g;
    }
    // The folder uses the cleaned name "A-B", while the content still shows the raw "A:B" it was
    // made from.
    EXPECT_EQ(testsupport::ReadFile(data / "Video/A-B/media.txt").substr(0, 6), "v:A:B:");
    EXPECT_TRUE(Requests("/Own.zip").empty()) << "the game's own package is never downloaded";
    EXPECT_TRUE(Requests("unsafe").empty()) << "a game_name that is not a plain name is never used";
    EXPECT_TRUE(cap.Contains("\"../../x\""));
    // Joined to the Video folder as it stands, "../../x.zip" would land beside the data folder, so
    // that is where to look.
    EXPECT_FALSE(fs::exists(fs::path(data.path()).parent_path() / "x.zip"));
    // Every video was unpacked before the first GIF download began.
    auto lines = cap.Lines();
    int lastVideoUnpack = -1, firstGif = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        // Comparing the last video unpacked with the first GIF started covers every pair of the
        // two at once.
        if (lines[i].text.rfind("视频解压完成", 0) == 0) lastVideoUnpack = i;
        if (lines[i].text.rfind("开始下载Gif", 0) == 0 && firstGif < 0) firstGif = i;
    }
    EXPECT_LT(lastVideoUnpack, firstGif);
    // The query values are percent-encoded.
    ASSERT_FALSE(list.queries.empty());
    EXPECT_EQ(list.queries[0], "/adjust/cache_cross_video?ifa=&app_name=Trail%20Scope%26x&os=android");

    Quit();
    json state = StateFile();
    // Entries that are skipped stay in the stored list, which keeps the indexes in step with the
    // server's: "A:B" is still number 2. Only the counters leave them out.
    ASSERT_EQ(state["packageNeeds"].size(), 5u);
    EXPECT_EQ(state["packageNeeds"][2]["game_name"], "A-B") << "stored with the hyphen";
    EXPECT_EQ(state["DownLoadVideo"], 3);
    EXPECT_EQ(state["ZipGifUnpackNum"], 3);
    EXPECT_EQ(state["ad_cache_start"], true);
}

TEST_F(CrossPromoRun, ListGrowsByAppendingAndNeverShrinks) {
    SKIP_WITHOUT_NGINX(nginx);
    std::vector<json> games = {Game("G1"), Game("G2"), Game("G3"), Game("G4"), Game("G5")};
    struct Step {
        std::vector<json> server;
        std::vector<std::string> stored;
    };
    // Same package as G1 under a new name; the stored entry must keep the old one.
    json renamed = games[0];
    renamed["game_name"] = "Renamed";
    // Three launches over one state file: three games are stored, then G4 and G5 are appended, and
    // an answer of only two removes nothing.
    Step steps[] = {
        {{games[0], games[1], games[2]}, {"G1", "G2", "G3"}},
        {{renamed, games[1], games[2], games[3], games[4]}, {"G1", "G2", "G3", "G4", "G5"}},
        {{games[0], games[1]}, {"G1", "G2", "G3", "G4", "G5"}},
    };
    for (const auto& step : steps) {
        list.Set(step.server);
        // A new capture for each launch, so a line from the run before cannot end the wait early.
        platform::LogCapture cap;
        Launch();
        ASSERT_TRUE(RunUntil([&] { return cap.Contains("开始解压视频"); }));
        // The state file is read after quitting because that is when it is written.
        Quit();
        std::vector<std::string> names;
        json state = StateFile();
        for (auto& p : state["packageNeeds"]) names.push_back(p["game_name"]);
        EXPECT_EQ(names, step.stored);
    }
}

TEST_F(CrossPromoRun, RestartAfterTwoOfFourVideosResumesTheThirdWithARange) {
    SKIP_WITHOUT_NGINX(nginx);
    std::vector<json> games = {Game("V1"), Game("V2"), Game("V3"), Game("V4")};
    list.Set(games);
    // The state an earlier run left: two videos downloaded and unpacked, the third one partial.
    json state = {{"packageNeeds", games},  {"DownLoadVideo", 2},   {"DownLoadGif", 0},
                  {"ZipVideoUnpackNum", 2}, {"ZipGifUnpackNum", 0}, {"NeedOpenOtherGame", false},
                  {"ad_cache_start", true}, {"ad_cache_end", false}};
    testsupport::WriteFile(CrossGameDefines::SAVEDATA_FILENAME(), state.dump());
    fs::create_directories(data / "Video/V1");
    fs::create_directories(data / "Video/V2");
    const std::string v3 = testsupport::ReadFile(nginx.root() + "/v/V3.zip");
    // The first 777 bytes, offsets 0 to 776, are already there, so the request must ask for
    // "bytes=777-".
    testsupport::WriteFile(data / "Video/V3.zip", v3.substr(0, 777));

    Launch();
    ASSERT_TRUE(RunUntil([&] { return Zv() == 4; }));
    EXPECT_TRUE(Requests("/v/V1.zip").empty());
    EXPECT_TRUE(Requests("/v/V2.zip").empty());
    auto v3Requests = Requests("/v/V3.zip");
    // One HEAD and one ranged GET; status 206 means the server sent only the rest.
    ASSERT_EQ(v3Requests.size(), 2u);
    EXPECT_EQ(v3Requests[0], "HEAD /v/V3.zip - 200");
    EXPECT_EQ(v3Requests[1], "GET /v/V3.zip bytes=777- 206");
    // Equal bytes prove that the rest was joined on at the right offset.
    EXPECT_EQ(testsupport::ReadFile(data / "Video/V3.zip"), v3);
    EXPECT_TRUE(fs::exists(data / "Video/V3/media.txt"));
}

TEST_F(CrossPromoRun, AllVideosUnpackedAtStartUpStartsTheGifsAtOnce) {
    SKIP_WITHOUT_NGINX(nginx);
    std::vector<json> games = {Game("W1"), Game("W2"), Game("W3"), Game("W4")};
    list.Set(games);
    // Videos are complete in both counters and no GIF is done, so the run should go straight to
    // the GIF stage.
    json state = {{"packageNeeds", games},  {"DownLoadVideo", 4},   {"DownLoadGif", 0},
                  {"ZipVideoUnpackNum", 4}, {"ZipGifUnpackNum", 0}, {"NeedOpenOtherGame", false},
                  {"ad_cache_start", true}, {"ad_cache_end", true}};
    testsupport::WriteFile(CrossGameDefines::SAVEDATA_FILENAME(), state.dump());
    platform::LogCapture cap;
    Launch();
    int listFrame = -1, gifFrame = -1, frame = 0;
    ASSERT_TRUE(RunUntil([&] {
        // RunUntil calls the condition once after each frame, so this counts frames.
        ++frame;
        if (listFrame < 0 && cap.Contains("请求成功")) listFrame = frame;
        if (gifFrame < 0 && cap.Contains("开始下载Gif 0")) gifFrame = frame;
        return Zg() == 4;
    }));
    // The answer is parsed on a worker, which takes a frame or a few; nothing else is waited for.
    EXPECT_LE(gifFrame - listFrame, 30) << "the first GIF download starts right after the list";
    EXPECT_TRUE(Requests("/v/").empty()) << "no video is fetched again";
    for (const char* g : {"W1", "W2", "W3", "W4"}) {
        EXPECT_EQ(Requests(std::string("GET /g/") + g + ".zip").size(), 1u)
            << g << ": downloaded exactly once";
        EXPECT_TRUE(fs::exists(data / ("Gif/" + std::string(g) + "/media.txt"))) << g;
    }
}

TEST_F(CrossPromoRun, HostileArchiveIsRefusedNotCountedAndWritesNothingOutside) {
    SKIP_WITHOUT_NGINX(nginx);
    json g = Game("Evil");
    // Replaces the sound archive that Game has just put on nginx, so the list entry and its URL
    // stay ordinary and only the content is hostile.
    fs::copy_file(std::string(TRAILSCOPE_TEST_FIXTURES) + "/crosspromo/parent_entry.zip",
                  nginx.root() + "/v/Evil.zip", fs::copy_options::overwrite_existing);
    list.Set(json::array({g}));
    platform::LogCapture cap;
    Launch();
    ASSERT_TRUE(RunUntil([&] { return cap.Contains("解压失败"); }));
    // Runs on for a while after the refusal, so that a wrong follow-up such as a GIF request would
    // have time to appear.
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(Zv(), 0) << "a refused archive is not counted";
    // Download and unpacking are counted apart: the archive arrived, so this is 1 while the unpack
    // count stays 0.
    EXPECT_EQ(CrossSaveData::Instance().DownLoadVideo.load(), 1);
    EXPECT_FALSE(fs::exists(data / "Video/Evil"));
    EXPECT_FALSE(fs::exists(data / "escaped.txt"));
    EXPECT_FALSE(fs::exists(fs::path(data.path()).parent_path() / "escaped.txt"));
    EXPECT_TRUE(Requests("/g/").empty()) << "the GIF stage waits for every video";
}

TEST_F(CrossPromoRun, ListFailuresRetryEveryFiveSecondsOfGameTime) {
    // Set before the launch, so the first request already fails.
    list.status = 503;
    platform::LogCapture cap;
    Launch();
    // 3 s start delay, then an attempt every 5 s: 20 s of game time hold 4 attempts.
    for (int i = 0; i < 60 * 20; ++i) {
        // 1200 frames make 20 s of game time but pass in a moment of real time. The sleep every 20
        // frames gives the answers a chance to arrive.
        platform::Engine::Instance().Frame(1.f / 60.f);
        if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    RunUntil([] { return false; }, 0.2);
    size_t attempts = 0;
    size_t reasons = 0;
    for (auto& l : cap.Lines()) {
        // Each comparison adds 1 or 0, so these are counts of matching lines.
        attempts += l.text == "请求错误,等待之后重新请求";
        reasons += l.text == "cross-promotion list: HTTP status 503";
    }
    EXPECT_EQ(reasons, attempts) << "each failed attempt says why";
    // Attempts are due near 3, 8, 13 and 18 s. One either way is allowed, because answers take
    // some frames and the extra run above adds game time.
    EXPECT_GE(attempts, 3u);
    EXPECT_LE(attempts, 5u);
    EXPECT_FALSE(CrossSaveData::Instance().ad_cache_start.load());
}

TEST_F(CrossPromoRun, NoServerAddressMeansOneInfoLineAndNoRequest) {
    // SetUp filled this in, so it is emptied before the launch.
    DeploymentSettings::Instance().cross_server = "";
    platform::LogCapture cap;
    Launch();
    RunUntil([] { return false; }, 0.5);
    EXPECT_TRUE(cap.Contains("cross-promotion: no server address set"));
    EXPECT_TRUE(list.queries.empty());
}

// A list answer past the bound is refused without being kept (and retried like any failure);
// the next, sound answer is used.
TEST_F(CrossPromoRun, AnOversizedListAnswerIsRefusedAndRetried) {
    {
        // The server is already running, so the body is changed under its lock.
        std::lock_guard lock(list.mutex);
        // The padding alone is as long as the limit, so the text around it takes the answer over.
        // It remains valid JSON, which leaves its length as the only ground for refusal.
        list.body =
            R"({"code":0,"data":[],"pad":")" + std::string(CrossDownManager::MAX_LIST_BYTES, 'p') + "\"}";
    }
    platform::LogCapture cap;
    Launch();
    ASSERT_TRUE(RunUntil(
        [&] { return cap.Contains("longer than " + std::to_string(CrossDownManager::MAX_LIST_BYTES)); }));
    EXPECT_FALSE(CrossSaveData::Instance().ad_cache_start.load());
    list.Set(json::array({Game("Fox Run")}));
    // Game time runs ahead of the wall clock here: the retry comes 5 s of game time later.
    EXPECT_TRUE(RunUntil([&] { return CrossSaveData::Instance().ad_cache_start.load(); }));
    std::lock_guard lock(list.mutex);
    // At least the refused request and the accepted one.
    EXPECT_GE(list.queries.size(), 2u);
}

// Names that used to splice, strand or lose media: each usable entry gets its own files, and a
// refused one stops nothing after it.
TEST_F(CrossPromoRun, EveryMediaNameGetsFilesOfItsOwn) {
    SKIP_WITHOUT_NGINX(nginx);
    // These two lengths sit on either side of the limit: the longest name allowed and one byte
    // more.
    const std::string longest(CrossGameDefines::MAX_MEDIA_NAME_BYTES, 'L');  // "<name>.partial" was too long
    const std::string tooLong(CrossGameDefines::MAX_MEDIA_NAME_BYTES + 1, 'T');
    // Shares its name with the Dup entry before it but has another package and points at Elk's
    // archive. If it replaced the first, the media in the Dup folder would begin with "Elk:".
    json dup = Game("Dup");
    dup["package_name"] = "com.other.second";
    dup["download_url"] = nginx.Url("/v/Elk.zip");  // a different archive under the taken name
    // "g.partial" beside "g" would clash if an unfinished download were kept under the name with
    // ".partial" added.
    list.Set({Game("g.partial"), Game("g"), Game("Dup"), dup, Game(tooLong), Game(longest),
              Game("Own", kOwnPackage), Game("Own2", kOwnPackage), Game("Elk")});
    platform::LogCapture cap;
    Launch();
    // Nine entries less the second Dup, the name that is too long and the two with the own package
    // leave five.
    ASSERT_TRUE(RunUntil([&] { return Zg() == 5; }, 30)) << "Zv=" << Zv() << " Zg=" << Zg();
    for (const std::string& g :
         {std::string("g.partial"), std::string("g"), std::string("Dup"), longest, std::string("Elk")}) {
        for (const char* kind : {"Video/", "Gif/"}) {
            // The name is cut to 12 characters for the trace, since the longest one would fill the
            // message.
            SCOPED_TRACE(kind + g.substr(0, 12));
            ASSERT_TRUE(fs::exists(data / (kind + g + "/media.txt")));
            // Each folder holds its own game's media, nothing spliced in.
            EXPECT_EQ(testsupport::ReadFile(data / (kind + g + "/media.txt")).substr(2, g.size() + 1),
                      g + ":");
        }
    }
    EXPECT_TRUE(cap.Contains("\"Dup\" of com.other.second is taken by an earlier entry; skipped"));
    EXPECT_TRUE(cap.Contains("of at most 251 bytes; skipped"));
    // The fragment "/Own" covers both Own.zip and Own2.zip.
    EXPECT_TRUE(Requests("/Own").empty()) << "the game's own package, listed twice, is never downloaded";
    EXPECT_TRUE(Requests("unsafe").empty());
}
