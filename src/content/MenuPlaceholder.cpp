#include "content/MenuPlaceholder.h"

#include "core/GameManager.h"
#include "data/SaveData.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/Text.h"

namespace content {

using namespace platform;

// The layout's anchors: the card spans 6 %..94 % of the width and 80 %..96 % of the height; the
// picture's frame is 340 canvas units square, 46 from the right and 88 from the bottom, with the
// picture 8 units inside it (a canvas unit is min(w / 1080, h / 1920) pixels).
UiRect MenuPlaceholder::PanelRect(int w, int h) { return UiRect{w * 0.06f, h * 0.80f, w * 0.88f, h * 0.16f}; }

UiRect MenuPlaceholder::PreviewRect(int w, int h) {
    float k = std::min(w / 1080.0f, h / 1920.0f);
    float s = 324 * k;
    return UiRect{w - (46 + 8) * k - s, (88 + 8) * k, s, s};
}

void MenuPlaceholder::RegisterForLayouts() {
    Layout::RegisterComponent("MenuPlaceholder", [](GameObject& root, const JsonNode&) -> Component* {
        return root.AddComponent<MenuPlaceholder>();
    });
}

void MenuPlaceholder::Awake() {
    LayoutBinder bind(*this);
    money_ = bind.Get<Text>("Panel/Money");
    level_ = bind.Get<Text>("Panel/Level");
    preview_ = bind.Get<DisplaySlot>("PreviewFrame/Preview");

    Transform* stage = preview_->stage();
    const int layer = preview_->layer;
    GameObject* model = GameObject::Create("Display Model", stage);
    model->transform().SetLocalPosition({0, 0, 0});
    model->layer = layer;
    auto* body = model->AddComponent<MeshRenderer>();
    body->mesh.kind = MeshKind::Capsule;
    body->mesh.size = {0.9f, 2.2f, 0.9f};
    body->material.color = {0.80f, 0.38f, 0.22f, 1};
    model_ = model;
    GameObject* base = GameObject::Create("Plinth", stage);
    base->layer = layer;
    base->transform().SetLocalPosition({0, -1.4f, 0});
    auto* plinth = base->AddComponent<MeshRenderer>();
    plinth->mesh.kind = MeshKind::Cylinder;
    plinth->mesh.size = {2.4f, 0.4f, 2.4f};
    plinth->material.color = {0.55f, 0.58f, 0.62f, 1};
}

void MenuPlaceholder::Update() {
    // The menu steps aside while a level is played.
    const bool battle = game::GameManager::HasInstance() &&
                        game::GameManager::Instance().gameState == game::GameState::Battle;
    Transform& root = gameObject()->transform();
    for (int i = 0; i < root.childCount(); ++i) {
        GameObject* child = root.GetChild(i)->gameObject();
        if (child->activeSelf() == battle) child->SetActive(!battle);
    }
    if (GameObject* m = model_.get()) m->transform().SetEulerAngles({0, Time::unscaledTime() * 40.0f, 20.0f});
    if (Time::frameCount() % 30 != 0 && Time::frameCount() > 1) return;
    try {
        auto& save = game::SaveData::Instance();
        if (Text* t = money_.get()) t->text = "Money " + std::to_string(save.Money());
        // The level shown: the one the game manager holds, else the one after the last completed.
        int shown = game::GameManager::HasInstance() ? game::GameManager::Instance().nowLevel : 0;
        if (Text* t = level_.get())
            t->text = "Level " + std::to_string(shown > 0 ? shown : save.CompleteLevel + 1);
    } catch (const std::exception& e) {
        Log::Warning(std::string("menu placeholder: no save record (") + e.what() + ")");
    }
}

}  // namespace content
