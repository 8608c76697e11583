#include "services/AudioManager.h"

#include "data/SaveData.h"
#include "platform/audio/Audio.h"
#include "platform/io/AssetPacks.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "weapons/GameObjectPool.h"

namespace game {

namespace {

std::shared_ptr<platform::AudioClip> LoadClip(AudioType type) {
    return platform::Audio::LoadClip("Audio/" + std::string(AudioTypeName(type)));
}

}  // namespace

void AudioManager::Awake() {
    effects.clear();
    effectClip = platform::Resources::Load(kEffectClipPath);
    bgmClip = platform::Resources::Load(kBgmClipPath);
    if (!effectClip) platform::Log::Warning("AudioManager: no template " + kEffectClipPath);
    if (!bgm) bgm = GetComponent<platform::AudioSource>();
    std::vector<std::shared_ptr<platform::AudioClip>> clips;
    for (int v = 0; v < kAudioTypeCount; ++v) {
        auto type = static_cast<AudioType>(v);
        clips.push_back(clipDic[type] = LoadClip(type));
    }
    // A real device will want the sound: decode it off the main thread before the first play.
    if (!platform::Audio::NullOutput()) platform::Audio::DecodeInBackground(std::move(clips));
    Record();
    // The saved music volume holds from the start, not only once the slider moves.
    if (bgm && !saveData->MuteBgm) bgm->SetVolume(saveData->BgmVolume);
}

SaveData& AudioManager::Record() {
    // The record can be replaced (a reload, a conversion); a pointer to the old one must not
    // outlive it.
    if (!saveData || saveGeneration_ != SaveData::Generation()) {
        saveData = &SaveData::Instance();
        saveGeneration_ = SaveData::Generation();
    }
    return *saveData;
}

int AudioManager::LoadAllClips() {
    int loaded = 0;
    for (int v = 0; v < kAudioTypeCount; ++v)
        if (LoadClip(static_cast<AudioType>(v))) ++loaded;
    return loaded;
}

void AudioManager::PlaySound(AudioType type, float pitch) {
    if (Record().MuteEffect) return;
    if (!effectClip) return;
    platform::GameObject* player = GameObjectPool::Instance().CreateObject(effectClip, &transform());
    if (!player) return;
    auto* source = player->GetComponent<platform::AudioSource>();
    if (!source) {
        GameObjectPool::Instance().CloseGameObjectImmediately(player);
        return;
    }
    std::shared_ptr<platform::AudioClip>& clip = clipDic[type];
    // A clip that comes in an asset pack (the browser fetches some sounds after the menu shows)
    // may have arrived since the start.
    if (!clip && !platform::AssetPacks::PackOf("Audio/" + std::string(AudioTypeName(type)) + ".ogg").empty())
        clip = LoadClip(type);
    source->SetClip(clip);
    source->SetPitch(pitch);
    source->SetVolume(saveData->EffectVolume);
    source->Play();
    effects.emplace_back(source);
    // A clip that failed to load has no length to wait for: its silent player goes straight
    // back to the pool instead of staying taken for good.
    GameObjectPool::Instance().CloseGameObjectDelay(player, clip ? clip->length() : 0.0f);
}

void AudioManager::MuteBgm(bool mute) {
    Record().MuteBgm = mute;
    if (bgm) bgm->SetVolume(mute ? 0.0f : saveData->BgmVolume);
}

void AudioManager::ChangeBgmVolume(float vol) {
    Record().BgmVolume = vol;
    if (bgm) bgm->SetVolume(vol);
}

void AudioManager::PauseBGM() {
    if (bgm) bgm->Stop();
}

void AudioManager::ResumeBGM() {
    if (bgm) bgm->Play();
}

}  // namespace game
