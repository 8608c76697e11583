/*
 * Registers the two sound player templates and builds the start-up scene's audio manager together
 * with its menu music source.
 */
#include "content/AudioContent.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "services/AudioManager.h"

namespace content {

using namespace platform;

void RegisterSoundTemplates() {
    Resources::RegisterTemplate(game::AudioManager::kEffectClipPath,
                                [](GameObject& root) { root.AddComponent<AudioSource>(); });
    Resources::RegisterTemplate(game::AudioManager::kBgmClipPath, [](GameObject& root) {
        auto* source = root.AddComponent<AudioSource>();
        source->SetLoop(true);
        source->SetPlayOnAwake(true);
    });
}

game::AudioManager* BuildAudioManager(Scene& scene) {
    GameObject* go = GameObject::CreateIn(scene, "AudioManager");
    auto* music = go->AddComponent<AudioSource>();
    // The file is found by the name AudioTypeName gives for this type, so that name and the clip's
    // resource name must stay equal.
    music->SetClip(Audio::LoadClip("Audio/" + std::string(game::AudioTypeName(game::AudioType::主界面BGM))));
    music->SetLoop(true);
    music->SetPlayOnAwake(true);
    music->Play();  // the object was already on when the source was added
    // Added last, so the music source is already set up on the object when the manager joins it.
    return go->AddComponent<game::AudioManager>();
}

}  // namespace content
