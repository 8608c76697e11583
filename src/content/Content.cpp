#include "content/Content.h"

#include "content/AnimalTemplate.h"
#include "content/AudioContent.h"
#include "content/CanTemplates.h"
#include "content/HuntEffects.h"
#include "content/LevelDresser.h"
#include "content/LevelScenes.h"
#include "content/ScreenContent.h"
#include "content/MenuCamera.h"
#include "content/WeaponTemplates.h"

#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "content/ServicesStartup.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Layout.h"

namespace content {

using namespace platform;

void RegisterContent() {
    RegisterSoundTemplates();
    // The floating combat-text pair the game manager creates on its first frame.
    Resources::RegisterTemplate("Combat Text System", [](GameObject&) {});
    Resources::RegisterTemplate("Combat Text Canvas", [](GameObject&) {});
    RegisterLevelScenes();
    RegisterAnimalTemplates();
    RegisterHuntEffectTemplates();
    RegisterBulletTemplate();
    RegisterCanTemplates();
    RegisterWeaponTemplates();
    RegisterLayouts();
}

void RegisterLayouts() {
    // Labels with a text id show the translated texts table's line in the player's language.
    Layout::SetTextLookup([](int id) -> std::optional<std::string> {
        if (!game::DataManager::HasInstance()) return std::nullopt;
        return game::DataManager::Instance().GetLocalText(std::to_string(id));
    });
    RegisterScreenComponents();
    Layout::RegisterAll();
}

void BuildStartScene() {
    Scene& start = SceneManager::PersistentScene();
    AdMediation::Reset();  // a new start-up scene talks to a freshly started ad SDK
    game::ServicesStartup::ApplySettings();  // the save key first: the save manager writes at once
    GameObject* cam = GameObject::CreateIn(start, "SceneCamera");
    GameObject* gm = GameObject::CreateIn(start, "GameManager");
    auto* manager = gm->AddComponent<game::GameManager>();
    manager->sceneCamera = cam;
    BuildHuntObjects(start, *gm);
    GameObject::CreateIn(start, "SaveManager")->AddComponent<game::SaveManager>();
    BuildAudioManager(start);
    game::ServicesStartup::CreateManagers(start);
    EventSystem::EnsureExists();
    // The menu camera and the level look: headless runs carry them too, only nothing is drawn.
    EnsureMenuCamera();
    GameObject::CreateIn(start, "Level Dresser")->AddComponent<LevelDresser>();
    // Last: the level page loads the player's level, which the managers above dress and fill.
    BuildMenuCanvas(start);
}

}  // namespace content
