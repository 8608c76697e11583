#pragma once

namespace platform {
class Scene;
}

namespace game {
class AudioManager;
}

namespace content {

// The two sound player templates: "Prefabs/Sound/EffectClip" (one audio source, no autoplay)
// and "Prefabs/Sound/BgmClip" (one looping source that starts when switched on).
void RegisterSoundTemplates();

// The audio manager of the start-up scene, with the menu music as its looping music source.
game::AudioManager* BuildAudioManager(platform::Scene& scene);

}  // namespace content
