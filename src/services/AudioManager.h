#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/MonoSingleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Resources.h"
#include "services/AudioType.h"

namespace game {

class SaveData;

// Plays every short sound by name on pooled effect players and steers the background music:
// mute, volume, stop and restart. Volumes and mute flags live in the save record.
class AudioManager : public MonoSingleton<AudioManager> {
public:
    inline static const std::string kEffectClipPath = "Prefabs/Sound/EffectClip";
    inline static const std::string kBgmClipPath = "Prefabs/Sound/BgmClip";

    std::map<AudioType, std::shared_ptr<platform::AudioClip>> clipDic;  // none for a clip that failed to load
    const platform::Template* effectClip = nullptr;                     // effect player template
    const platform::Template* bgmClip = nullptr;                        // music player template
    // The music; the scene gives it by putting a source on the manager's object (or setting it).
    platform::Ref<platform::AudioSource> bgm;
    std::vector<platform::Ref<platform::AudioSource>> effects;
    SaveData* saveData = nullptr;

    void Awake() override;

    void PlaySound(AudioType type, float pitch);
    void MuteBgm(bool mute);
    void ChangeBgmVolume(float vol);
    void PauseBGM();
    void ResumeBGM();

    // Loads every clip of AudioType (as the manager does when it is created) and returns how
    // many loaded; for the headless run's summary.
    static int LoadAllClips();

private:
    SaveData& Record();  // saveData, fetched again whenever the record was replaced
    uint64_t saveGeneration_ = 0;
};

}  // namespace game
