#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "services/AudioType.h"

namespace game {

class SaveData;

// Plays every short sound by name on pooled effect players and steers the background music:
// mute, volume, stop and restart. Volumes and mute flags live in the save record.
class AudioManager : public platform::Component {
public:
    static AudioManager& Instance() { return MonoSingleton<AudioManager>::Instance(); }

    inline static const std::string kEffectClipPath = "Prefabs/Sound/EffectClip";
    inline static const std::string kBgmClipPath = "Prefabs/Sound/BgmClip";

    std::map<AudioType, std::shared_ptr<platform::AudioClip>> clipDic;  // none for a clip that failed to load
    std::string effectClip;  // effect player template, empty when it is not registered
    std::string bgmClip;     // music player template, empty when it is not registered
    platform::Ref<platform::AudioSource> bgm;  // the music; empty when the scene gives none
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
};

}  // namespace game
