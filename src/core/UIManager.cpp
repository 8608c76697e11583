/*
 * Loads, creates and shows panels. SetDic caches the template of a type and GetPanel the instance
 * made from it, so a panel is built on first request and reused afterwards. PushPanel and PopPanel
 * keep the stack and tell the panel beneath to pause or resume, while the tips and "anyway" calls
 * show panels without touching the stack.
 */
#include "core/UIManager.h"

#include "platform/log/GameError.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasScaler.h"

namespace game {

using platform::GameError;
using platform::GameObject;
using platform::Transform;

namespace {
const char* const kPanelRoot = "Prefabs/UI/";
const char* const kCanvasPath = "UICanvas/bg/PopPanel";

// An empty name marks a type without a name; throwing here prevents a load from the bare root
// path.
std::string NameOf(UIPanelType t) {
    std::string_view n = UIPanelTypeName(t);
    if (n.empty()) throw GameError("unknown panel type " + std::to_string(static_cast<int>(t)));
    return std::string(n);
}
}  // namespace

Transform* UIManager::CanvasTransform() {
    // The Ref turns empty when the layer is destroyed, for instance with its scene, and the layer
    // is then looked up again.
    if (!canvasTransform_) {
        GameObject* go = GameObject::Find(kCanvasPath);
        if (!go) throw GameError(std::string("panel layer not found: ") + kCanvasPath);
        canvasTransform_.Reset(&go->transform());
    }
    return canvasTransform_.get();
}

platform::CanvasScaler* UIManager::canvasScaler() {
    if (auto* s = GetComponent<platform::CanvasScaler>()) return s;
    if (auto* go = GameObject::Find(kCanvasPath)) return go->GetComponentInParent<platform::CanvasScaler>();
    return nullptr;
}

// The template is stored after a successful load, so a failed type is tried again on the next
// call.
void UIManager::SetDic(UIPanelType type) {
    if (panelObjDict.count(type)) return;
    std::string path = kPanelRoot + NameOf(type);
    const platform::Template* t = platform::Resources::Load(path);
    if (!t) throw GameError("panel template not found: " + path);
    panelObjDict[type] = t;
}

UIBase* UIManager::GetPanel(UIPanelType type) {
    // An entry whose panel was destroyed counts as missing, and a new instance replaces it below.
    if (auto it = panelDict.find(type); it != panelDict.end() && it->second) return it->second.get();
    SetDic(type);
    Transform* parent = CanvasTransform();
    GameObject* go = platform::Resources::Instantiate(*panelObjDict[type], parent);
    if (!go) throw GameError("panel could not be created: " + std::string(kPanelRoot) + NameOf(type));
    UIBase* ui = go->GetComponent<UIBase>();
    if (!ui) {
        // Removes the unusable object before throwing, so failed attempts do not pile up under the
        // layer.
        platform::DestroyImmediate(go);
        throw GameError("panel template has no panel component: " + std::string(kPanelRoot) + NameOf(type));
    }
    panelDict[type] = platform::Ref<UIBase>(ui);
    return ui;
}

// Also returns nullptr when the panel was created but has since been destroyed.
UIBase* UIManager::GetUI(UIPanelType type) {
    auto it = panelDict.find(type);
    return it == panelDict.end() ? nullptr : it->second.get();
}

UIBase* UIManager::Top() {
    // A panel destroyed from outside leaves an empty entry; it is no longer on screen.
    while (!panelStack.empty() && !panelStack.back()) panelStack.pop_back();
    return panelStack.empty() ? nullptr : panelStack.back().get();
}

void UIManager::PushPanel(UIPanelType type) {
    // Loading first lets an unknown type or missing template throw before the front panel is
    // paused.
    SetDic(type);
    UIBase* top = Top();
    if (top) top->OnPause();
    UIBase* ui = nullptr;
    try {
        ui = GetPanel(type);
    } catch (...) {
        // Nothing came in front after all: the paused panel is the front one again.
        if (top) top->OnResume();
        throw;
    }
    ui->gameObject()->SetActive(true);
    ui->transform().SetAsLastSibling();
    // The previous front panel is still the top while the new one enters.
    ui->OnEnter();
    panelStack.emplace_back(ui);
}

// The name is that of the scene object, not of the panel type; any other name leaves the stack as
// it is.
void UIManager::PopPanel(const std::string& name) {
    UIBase* top = Top();
    if (!top || top->gameObject()->name != name) return;
    // Popped before OnExit, so code run from there already sees the panel beneath as Top().
    panelStack.pop_back();
    top->OnExit();
    if (UIBase* next = Top()) next->OnResume();
}

// With `once` set the panel is activated but OnEnter is not called, so no opening animation starts
// from here.
void UIManager::PushTips(UIPanelType type, bool once) {
    SetDic(type);
    UIBase* ui = GetPanel(type);
    ui->gameObject()->SetActive(true);
    if (!once) ui->OnEnter();
}

UIBase* UIManager::GetUIAnyWay(UIPanelType type) {
    // Matches the object name an instance carries, the type name plus "(Clone)"; a renamed panel
    // is not found here and goes through GetPanel, which adds another entry.
    const std::string name = NameOf(type) + "(Clone)";
    for (auto& r : anywaypanels)
        if (GameObject* go = r.get(); go && go->name == name)
            if (auto* ui = go->GetComponent<UIBase>()) return ui;
    UIBase* ui = GetPanel(type);
    anywaypanels.emplace_back(ui->gameObject());
    return ui;
}

// The front panel of the stack gets no OnPause from this, nor an OnResume when ClosePanelAnyway is
// called.
void UIManager::OpenPanelAnyway(UIBase* ui) {
    if (!ui) return;
    ui->gameObject()->SetActive(true);
    ui->transform().SetAsLastSibling();
    ui->OnEnter();
}

void UIManager::ClosePanelAnyway(UIBase* ui) {
    if (ui) ui->OnExit();
}

// Takes an object made elsewhere and centres it at the layer's origin, in front of its siblings;
// throws when the layer is missing.
void UIManager::ShowTimesTip(GameObject* go) {
    if (!go) return;
    go->transform().SetParent(CanvasTransform(), false);
    go->transform().SetLocalPosition(platform::Vec3::zero);
    go->transform().SetAsLastSibling();
    go->SetActive(true);
}

}  // namespace game
