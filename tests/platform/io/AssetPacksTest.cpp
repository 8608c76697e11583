/*
 * Drives the asset pack loader and the scene manager together, with a fetcher that only records
 * each request and keeps its callbacks until the test answers. The fixture writes a packs.json
 * into a temporary assets folder, loads it and registers scene 2, whose prepare step reads a file
 * that exists only once the pack has been unpacked. The tests then follow a load from request
 * through progress to completion, through failed and short downloads with retries, and through
 * lists that must be rejected whole.
 */
#include "platform/io/AssetPacks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using namespace platform;

// A level scene whose layout comes in a pack ("scene-2": scenes/2.txt and Audio/horn.wav), with
// a fetcher the test answers by hand, as the browser's would between frames.
class AssetPacksTest : public EngineTest {
protected:
    // The order matters: the assets path has to point at the temporary folder and packs.json has
    // to be written there before AssetPacks::Load reads it. The pack is 67 bytes, 7 of layout text
    // and then 60 of sound, so the two entries meet at offset 7 and cover it exactly.
    void SetUp() override {
        EngineTest::SetUp();
        AssetPacks::Reset();
        previousAssets = Paths::AssetsPath();
        Paths::SetAssetsPath(dir.path());
        packBytes = "layout!" + Wav();
        Write("packs.json", R"({"packs": [{"name": "scene-2", "url": "packs/scene-2.data", "scenes": ["2"],
            "bytes": )" + std::to_string(packBytes.size()) +
                                R"(, "files": [
              {"path": "scenes/2.txt", "offset": 0, "size": 7},
              {"path": "Audio/horn.wav", "offset": 7, "size": )" +
                                std::to_string(packBytes.size() - 7) + "}]}]}");
        // Nothing is answered here, so a download stays pending until the test calls done. Only
        // the latest pair of callbacks is kept: a second request replaces the first pair, so each
        // download must be answered before another one starts.
        AssetPacks::SetFetcher(
            [this](const AssetPacks::Pack& p, AssetPacks::Progress progress, AssetPacks::Done done) {
                asked.push_back(p.url);
                this->progress = std::move(progress);
                this->done = std::move(done);
            });
        AssetPacks::Load();
        // Reading the layout from disk proves that the pack was unpacked before the scene was
        // prepared. The text is copied into prepared so that a test can compare it.
        SceneManager::RegisterScene("2", SceneDefinition{[this]() -> std::shared_ptr<void> {
                                                             auto text =
                                                                 File::ReadAllText(dir / "scenes/2.txt");
                                                             if (!text) throw std::runtime_error("no layout");
                                                             prepared = *text;
                                                             return nullptr;
                                                         },
                                                         nullptr});
    }
    void TearDown() override {
        AssetPacks::Reset();
        Paths::SetAssetsPath(previousAssets);
        EngineTest::TearDown();
    }

    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
    // A tiny valid sound file: 8 samples of 16-bit mono silence.
    static std::string Wav() {
        // RIFF numbers are little-endian, so both helpers push the low byte first.
        std::string w = "RIFF";
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
        };
        // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk
        // and 8 for the data header make 36, plus 16 bytes of samples.
        u32(36 + 16);
        w += "WAVEfmt ";
        // PCM, one channel, 8000 samples a second, 16000 bytes a second, 2 bytes a frame, 16 bits
        // a sample.
        u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
        w += "data";
        u32(16);
        w += std::string(16, '\0');
        return w;
    }
    // Runs frames with a millisecond of real time between them until the condition holds. After
    // 2000 rounds it returns without failing, so callers must check the result themselves.
    void WaitUntil(const std::function<bool()>& cond) {
        for (int i = 0; i < 2000 && !cond(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    LogCapture log;
    testsupport::TempDir dir;
    std::string previousAssets, packBytes, prepared;
    std::vector<std::string> asked;
    AssetPacks::Progress progress;
    AssetPacks::Done done;
};

TEST_F(AssetPacksTest, ASceneWaitsForItsPackThenLoadsFromIt) {
    EXPECT_EQ(AssetPacks::ForScene("2"), std::vector<std::string>{"scene-2"});
    EXPECT_EQ(AssetPacks::PackOf("Audio/horn.wav"), "scene-2");
    EXPECT_TRUE(AssetPacks::ForScene("1").empty());
    // A clip still on its way is not "missing": no warning, and a later load finds it.
    EXPECT_FALSE(Audio::LoadClip("Audio/horn"));
    EXPECT_FALSE(log.Contains("horn"));

    auto op = SceneManager::LoadSceneAsync("2");
    op->allowSceneActivation = true;
    ASSERT_EQ(asked, std::vector<std::string>{"packs/scene-2.data"});
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_LT(op->progress(), 0.1f);
    // 33 of 67 bytes is about 0.49 of the pack, which gives about 0.246 overall and explains the
    // tolerance below.
    progress(packBytes.size() / 2, packBytes.size());
    Frames(1);
    EXPECT_NEAR(op->progress(), 0.25f, 0.02f);  // half the pack: half of the first half
    // Asked again while on its way: one download.
    AssetPacks::Request("scene-2");
    EXPECT_EQ(asked.size(), 1u);

    // Bytes with an empty error text mean success; a failed download passes nullopt and a reason
    // instead.
    done(packBytes, "");
    WaitUntil([&] { return op->isDone(); });
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(prepared, "layout!");
    EXPECT_TRUE(AssetPacks::Ready("scene-2"));
    EXPECT_TRUE(Audio::LoadClip("Audio/horn"));
    // Ready now: the next load needs no download.
    std::string error;
    EXPECT_TRUE(SceneManager::LoadScene("2", error)) << error;
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(AssetPacksTest, AFailedOrShortDownloadFailsTheLoadAndTheNextLoadTriesAgain) {
    // Loading at once while the pack is missing: refused with the reason, the download asked for.
    std::string error;
    EXPECT_FALSE(SceneManager::LoadScene("2", error));
    EXPECT_EQ(error, "scene 2: its files are still downloading");
    ASSERT_EQ(asked.size(), 1u);
    done(std::nullopt, "packs/scene-2.data: no answer (offline?)");
    // This one call does two things: it reports why the previous download failed and starts a new
    // one.
    EXPECT_FALSE(SceneManager::LoadScene("2", error));
    EXPECT_NE(error.find("did not arrive (packs/scene-2.data: no answer (offline?))"), std::string::npos)
        << error;
    ASSERT_EQ(asked.size(), 2u);  // asking again retried

    // A pack of the wrong length is a failure too, and writes no file (this load waits for the
    // download the last one started).
    auto op = SceneManager::LoadSceneAsync("2");
    EXPECT_EQ(asked.size(), 2u);
    // One byte short, 66 instead of the 67 the list promises.
    done(packBytes.substr(1), "");
    WaitUntil([&] { return op->isDone(); });
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(File::Exists(dir / "scenes/2.txt"));
    EXPECT_TRUE(log.Contains("bytes, not"));

    op = SceneManager::LoadSceneAsync("2");
    ASSERT_EQ(asked.size(), 3u);
    done(packBytes, "");
    WaitUntil([&] { return op->isDone(); });
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(prepared, "layout!");
}

TEST_F(AssetPacksTest, ABrokenListMeansNoPacksAndSaysWhere) {
    const std::string base = R"({"packs": [{"name": "p", "url": "packs/p.data", "bytes": 4, "files": [)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {base + R"({"path": "../../etc/x", "offset": 0, "size": 4}]}]})", "is not a plain path"},
        {base + R"({"path": "a/./b", "offset": 0, "size": 4}]}]})", "is not a plain path"},
        {base + R"({"path": "a", "offset": 2, "size": 4}]}]})", "runs past the pack"},
        {base + R"({"path": "a", "offset": 0, "size": 3}]}]})", "do not fill the pack"},
        {R"({"packs": [{"name": "p", "url": "/abs/p.data", "bytes": 0, "files": []}]})",
         "url is not a plain path"},
        {"{not json", "packs.json"},
    };
    for (const auto& [text, says] : cases) {
        // Several cases expect the same words, so a message left from an earlier case could
        // otherwise pass for this one.
        log.Clear();
        Write("packs.json", text);
        AssetPacks::Load();
        EXPECT_TRUE(AssetPacks::Packs().empty()) << text;
        EXPECT_TRUE(log.Contains(says)) << text;
        EXPECT_TRUE(log.Contains(dir / "packs.json")) << text;
    }
    // Without a list every scene loads as it always did.
    std::filesystem::remove(dir / "packs.json");
    AssetPacks::Load();
    EXPECT_TRUE(AssetPacks::ForScene("2").empty());
}

}  // namespace
