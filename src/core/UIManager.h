#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/MonoSingleton.h"
#include "core/UIBase.h"
#include "core/UIPanelType.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Resources.h"

namespace platform {
class CanvasScaler;
}

namespace game {

// Creates each panel kind once from "Prefabs/UI/<type name>" under the pop-up layer and shows
// panels on a stack (front = top), or beside it on the stack-free path. Panels are never
// destroyed; a closed panel stays active at scale 0.
class UIManager : public MonoSingleton<UIManager> {
public:
    std::map<UIPanelType, const platform::Template*> panelObjDict;
    std::map<UIPanelType, platform::Ref<UIBase>> panelDict;
    std::vector<platform::Ref<UIBase>> panelStack;  // back() is the top
    std::vector<platform::Ref<platform::GameObject>> anywaypanels;

    void PushPanel(UIPanelType panelType);
    void PopPanel(const std::string& name);  // only when the top panel is named `name`
    void PushTips(UIPanelType panelType, bool once);

    UIBase* GetPanel(UIPanelType panelType);  // creates it when needed; throws GameError
    UIBase* GetUI(UIPanelType panelType);     // nullptr when never created
    UIBase* GetUIAnyWay(UIPanelType panelType);
    void OpenPanelAnyway(UIBase* ui);
    void ClosePanelAnyway(UIBase* ui);
    void ShowTimesTip(platform::GameObject* go);

    // The panels' parent, "UICanvas/bg/PopPanel", looked up on first use; throws GameError.
    platform::Transform* CanvasTransform();
    // The scaler on this object, else the one on the canvas above the pop-up layer.
    platform::CanvasScaler* canvasScaler();

    void SetDic(UIPanelType panelType);
    UIBase* Top();  // the front panel of the stack, or nullptr

private:
    platform::Ref<platform::Transform> canvasTransform_;
};

}  // namespace game
