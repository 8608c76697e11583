#include "content/MenuPlaceholder.h"

#include "core/GameManager.h"

#include "data/SaveData.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace content {

using namespace platform;

namespace {
constexpr int kPreviewLayer = 8;
constexpr Vector3 kStage{0, -500, 0};  // far below any level, seen only by the preview camera
}  // namespace

UiRect MenuPlaceholder::PanelRect(int w, int h) { return UiRect{w * 0.06f, h * 0.80f, w * 0.88f, h * 0.16f}; }

UiRect MenuPlaceholder::PreviewRect(int w, int h) {
    float s = w * 0.30f;
    return UiRect{w - s - w * 0.05f, h * 0.05f, s, s};
}

void MenuPlaceholder::Awake() {
    preview_ = std::make_shared<RenderTexture>(256, 256, "MenuPreview");
    GameObject* stage = GameObject::Create("Menu Preview", &transform());
    stage->transform().SetPosition(kStage);
    model_ = GameObject::Create("Display Model", &stage->transform());
    model_->layer = kPreviewLayer;
    auto* body = model_->AddComponent<MeshRenderer>();
    body->mesh.kind = MeshKind::Capsule;
    body->mesh.size = {0.9f, 2.2f, 0.9f};
    body->material.color = {0.80f, 0.38f, 0.22f, 1};
    GameObject* base = GameObject::Create("Plinth", &stage->transform());
    base->layer = kPreviewLayer;
    base->transform().SetPosition(kStage + Vector3{0, -1.4f, 0});
    auto* plinth = base->AddComponent<MeshRenderer>();
    plinth->mesh.kind = MeshKind::Cylinder;
    plinth->mesh.size = {2.4f, 0.4f, 2.4f};
    plinth->material.color = {0.55f, 0.58f, 0.62f, 1};

    GameObject* camGo = GameObject::Create("Preview Camera", &stage->transform());
    camGo->transform().SetPosition(kStage + Vector3{0, 0.6f, -4.5f});
    camGo->transform().LookAt(kStage + Vector3{0, -0.3f, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->cullingMask = 1 << kPreviewLayer;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kPreviewBackground;
    cam->depth = -1;
    cam->targetTexture = preview_;
}

void MenuPlaceholder::Update() {
    if (model_) model_->transform().SetEulerAngles({0, Time::unscaledTime() * 40.0f, 20.0f});
    if (Time::frameCount() % 30 != 0 && Time::frameCount() > 1) return;
    try {
        auto& save = game::SaveData::Instance();
        moneyText_ = "Money " + std::to_string(save.Money());
        // The level shown: the one the game manager holds, else the one after the last completed.
        int shown = game::GameManager::HasInstance() ? game::GameManager::Instance().nowLevel : 0;
        levelText_ = "Level " + std::to_string(shown > 0 ? shown : save.CompleteLevel + 1);
    } catch (const std::exception& e) {
        Log::Warning(std::string("menu placeholder: no save record (") + e.what() + ")");
    }
}

void MenuPlaceholder::LateUpdate() {
    // The menu steps aside while a level is played.
    if (game::GameManager::HasInstance() &&
        game::GameManager::Instance().gameState == game::GameState::Battle)
        return;
    int w = Screen::width(), h = Screen::height();
    auto& ui = UiRenderList::Current();
    UiRect panel = PanelRect(w, h);
    ui.AddRect(panel, kPanelColor);
    float line = panel.height / 3.0f;
    ui.AddText(UiRect{panel.x, panel.y + line * 1.6f, panel.width, line * 1.3f}, "TRAILSCOPE", line * 1.05f,
               kTitleColor);
    ui.AddText(UiRect{panel.x + panel.width * 0.06f, panel.y + line * 0.3f, panel.width * 0.44f, line},
               moneyText_, line * 0.6f, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
    ui.AddText(UiRect{panel.x + panel.width * 0.5f, panel.y + line * 0.3f, panel.width * 0.44f, line},
               levelText_, line * 0.6f, {1, 1, 1, 1}, TextAnchor::MiddleRight);
    UiRect pr = PreviewRect(w, h);
    ui.AddRect(UiRect{pr.x - 4, pr.y - 4, pr.width + 8, pr.height + 8}, {1, 1, 1, 0.9f});
    UiTexture tex;
    tex.renderTexture = preview_;
    ui.AddRect(pr, {1, 1, 1, 1}, tex);
}

}  // namespace content
