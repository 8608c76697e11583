/*
 * Exercises the audio manager against a silent output that records what was played, with volumes
 * and mute flags taken from a save record the fixture installs. A sound request goes through the
 * clip table to a pooled player, which turns inactive again once its clip's length has passed in
 * game time, so tests step that time with Frames. Music takes another path: one looping source,
 * present when the content code builds the manager, whose settings are written back to the same
 * record.
 */
#include <gtest/gtest.h>

#include "content/AudioContent.h"
#include "data/SaveData.h"
#include "platform/audio/Audio.h"
#include "platform/io/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "services/AudioManager.h"
#include "weapons/GameObjectPool.h"

using namespace platform;
using game::AudioManager;
using game::AudioType;
using game::SaveData;

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    // Engine, templates and save record are process-wide, so they are emptied before anything is
    // set up. The record goes in before a test touches the manager. Its two volumes differ, 0.8
    // and 0.6, so a mix-up of music and effect levels would show.
    void SetUp() override {
        Engine::Instance().Reset();
        Resources::ClearTemplates();
        Audio::UseNullOutput();
        Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        content::RegisterSoundTemplates();
        auto record = std::make_unique<SaveData>();
        record->MuteBgm = false;
        record->MuteEffect = false;
        record->BgmVolume = 0.8f;
        record->EffectVolume = 0.6f;
        save = &SaveData::SetInstance(std::move(record));
        out = Audio::NullOutput();
    }
    void TearDown() override {
        Engine::Instance().Reset();
        Resources::ClearTemplates();
        SaveData::ResetInstance();
    }
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) Engine::Instance().Frame(dt);
    }
    // Returns idle players as well as active ones, since the pool keeps both. A growing count
    // therefore means a new player was made, and a steady one means an old player was reused.
    std::vector<GameObject*> Players() {
        std::vector<GameObject*> all;
        for (auto& r : game::GameObjectPool::Instance().gameObjectPool["EffectClip"])
            if (r) all.push_back(r.get());
        return all;
    }

    // Borrowed from SaveData, which owns the record: the pointer dangles once a test installs
    // another record.
    SaveData* save = nullptr;
    NullAudioBackend* out = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, LoadsEveryClipOfTheGame) {
    AudioManager& am = AudioManager::Instance();
    ASSERT_EQ(am.clipDic.size(), 102u);
    for (auto& [type, clip] : am.clipDic) {
        ASSERT_NE(clip, nullptr) << game::AudioTypeName(type);
        EXPECT_EQ(clip->name(), game::AudioTypeName(type));
        EXPECT_GT(clip->length(), 0.02f) << clip->name();
        EXPECT_LT(clip->length(), 30.0f) << clip->name();
        // On the silent output nothing is decoded: the length comes from the file's header.
        EXPECT_FALSE(clip->decoded()) << clip->name();
    }
    // Decoded when asked for, to the length the header gave.
    const auto& shot = *am.clipDic[AudioType::SR01];
    // samples() counts per channel while pcm() interleaves the channels, so a stereo clip of 1000
    // samples holds 2000 values.
    EXPECT_EQ(static_cast<int64_t>(shot.pcm().size()), shot.samples() * shot.channels());
    EXPECT_TRUE(shot.decoded());
    EXPECT_GT(am.clipDic[AudioType::主界面BGM]->length(), 10.0f);  // the menu loop
    EXPECT_EQ(AudioManager::LoadAllClips(), 102);
    for (const char* loop : {"Audio/Ambience/rainNoise", "Audio/Ambience/snowNoise"}) {
        auto clip = Audio::LoadClip(loop);
        ASSERT_NE(clip, nullptr) << loop;
        EXPECT_GT(clip->length(), 10.0f);
    }
    EXPECT_NE(am.effectClip, nullptr);
    EXPECT_NE(am.bgmClip, nullptr);
}

TEST_F(AudioManagerTest, EffectsPlayOnPooledPlayersThatComeBack) {
    AudioManager& am = AudioManager::Instance();
    am.PlaySound(AudioType::按钮点击, 1.0f);
    am.PlaySound(AudioType::SR01, 1.5f);
    ASSERT_EQ(out->Played().size(), 2u);
    EXPECT_EQ(out->Played()[0].clip, "按钮点击");
    EXPECT_FLOAT_EQ(out->Played()[0].volume, 0.6f);
    EXPECT_FLOAT_EQ(out->Played()[1].pitch, 1.5f);
    auto players = Players();
    ASSERT_EQ(players.size(), 2u);  // overlapping sounds, one player each
    for (GameObject* p : players) {
        EXPECT_TRUE(p->activeSelf());
        EXPECT_EQ(p->transform().parent(), &am.transform());
    }
    EXPECT_EQ(am.effects.size(), 2u);

    // Each player goes back after its clip's length of game time.
    float shot = am.clipDic[AudioType::SR01]->length();
    Frames(1);
    EXPECT_FALSE(players[0]->activeSelf());  // the click is shorter than a frame
    EXPECT_TRUE(players[1]->activeSelf());
    // Rounds down and adds one frame to get past the end: a clip of 1.25 s gives 12 + 1 frames, or
    // 1.3 s, on top of the frame already run.
    Frames(static_cast<int>(shot / 0.1f) + 1);
    EXPECT_FALSE(players[1]->activeSelf());

    save->EffectVolume = 0.25f;  // the next sound takes the new volume
    am.PlaySound(AudioType::获得钱, 1.0f);
    // The third sound reuses one of the two returned players, so the pool stays at two while the
    // effects list grows to three.
    EXPECT_EQ(Players().size(), 2u);
    EXPECT_FLOAT_EQ(out->Played().back().volume, 0.25f);
    EXPECT_EQ(am.effects.size(), 3u);  // only ever appended
}

TEST_F(AudioManagerTest, MutedEffectsTakeNoPlayer) {
    AudioManager& am = AudioManager::Instance();
    save->MuteEffect = true;
    am.PlaySound(AudioType::Pistol01, 1.0f);
    EXPECT_TRUE(Players().empty());
    EXPECT_EQ(out->PlayCount(), 0u);
    EXPECT_TRUE(am.effects.empty());
}

TEST_F(AudioManagerTest, AClipThatFailedToLoadIsNotHeardAndFreesItsPlayer) {
    AudioManager& am = AudioManager::Instance();
    // A null entry stands for a failed load. The player is still taken from the pool, so it must
    // be given back on the next frame or it would stay active for good.
    am.clipDic[AudioType::Go] = nullptr;
    am.PlaySound(AudioType::Go, 1.0f);
    ASSERT_EQ(Players().size(), 1u);
    EXPECT_EQ(out->PlayingCount(), 0u);
    Frames(1);
    EXPECT_FALSE(Players()[0]->activeSelf());
}

TEST_F(AudioManagerTest, MusicMuteVolumePauseAndResume) {
    save->BgmVolume = 0.5f;
    // The volume is saved before the build because the source is already playing when this
    // returns.
    AudioManager* am = content::BuildAudioManager(SceneManager::PersistentScene());
    ASSERT_TRUE(am->bgm);
    AudioSource& music = *am->bgm;
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.loop());
    EXPECT_EQ(music.clip()->name(), "主界面BGM");
    EXPECT_FLOAT_EQ(music.volume(), 0.5f);  // the saved volume holds from the start

    // Muting sets the source's volume to zero and leaves the saved volume alone, which is how
    // unmuting can bring back 0.5 below.
    am->MuteBgm(true);
    EXPECT_TRUE(save->MuteBgm);
    EXPECT_FLOAT_EQ(music.volume(), 0.0f);
    am->PauseBGM();
    EXPECT_FALSE(music.isPlaying());
    Frames(3);
    am->ResumeBGM();  // restarts from the top, still silent
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.time(), 0.0f);
    EXPECT_FLOAT_EQ(music.volume(), 0.0f);

    am->MuteBgm(false);
    EXPECT_FALSE(save->MuteBgm);
    EXPECT_FLOAT_EQ(music.volume(), 0.5f);
    am->ChangeBgmVolume(0.3f);
    EXPECT_FLOAT_EQ(save->BgmVolume, 0.3f);
    EXPECT_FLOAT_EQ(music.volume(), 0.3f);
}

// Instance() alone gives a manager with no music source. The four music calls must cope with that,
// and mute and volume must still reach the record.
TEST_F(AudioManagerTest, WithoutAMusicSourceOnlyTheSettingsChange) {
    AudioManager& am = AudioManager::Instance();
    EXPECT_FALSE(am.bgm);
    am.MuteBgm(true);
    am.ChangeBgmVolume(0.4f);
    am.PauseBGM();
    am.ResumeBGM();
    EXPECT_TRUE(save->MuteBgm);
    EXPECT_FLOAT_EQ(save->BgmVolume, 0.4f);
    EXPECT_EQ(out->PlayCount(), 0u);
}

TEST_F(AudioManagerTest, FollowsTheRecordWhenItIsReplaced) {
    AudioManager& am = AudioManager::Instance();
    auto fresh = std::make_unique<SaveData>();
    fresh->MuteEffect = true;
    // The manager was fetched while the old record was installed, so a pointer kept from then
    // would be stale here. The fixture's save pointer is stale too and must not be used below.
    SaveData* now = &SaveData::SetInstance(std::move(fresh));  // the old record is gone
    am.PlaySound(AudioType::Pistol01, 1.0f);
    EXPECT_EQ(out->PlayCount(), 0u);
    am.ChangeBgmVolume(0.7f);
    EXPECT_FLOAT_EQ(now->BgmVolume, 0.7f);
    EXPECT_EQ(am.saveData, now);
}
