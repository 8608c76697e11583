/*
 * Wires both buttons to one path that writes 1 or -1 to the save record, broadcasts InitializeAD
 * and closes the panel.
 */
#include "services/MaxAskPanel.h"

#include "core/EventCenter.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/SaveData.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"

namespace game {

using namespace platform;

void MaxAskPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_Yes = bind.Get<Button>("bg/Body/Yes");
    btn_No = bind.Get<Button>("bg/Body/No");
}

void MaxAskPanel::Start() {
    UIEventListener::GET(btn_Yes->gameObject())->OnClick += [this](GameObject*) { btn_YesClick(); };
    UIEventListener::GET(btn_No->gameObject())->OnClick += [this](GameObject*) { btn_NoClick(); };
}

void MaxAskPanel::btn_YesClick() { Answer(1); }
void MaxAskPanel::btn_NoClick() { Answer(-1); }

void MaxAskPanel::Answer(int consent) {
    SaveData::Instance().AllowUserConsent = consent;
    // The answer is stored before this broadcast, so a listener that reads the save record already
    // finds it there.
    EventCenter::Broadcast(EventTypeEnum::InitializeAD);
    UIManager::Instance().PopPanel(gameObject()->name);
}

}  // namespace game
