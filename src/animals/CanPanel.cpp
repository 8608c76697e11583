/*
 * Offers the player food cans, either as a gift or in return for a video. Awake binds the buttons
 * and subscribes to AddCanFood; InitMode then wires the clicks, so it has to run after Awake. No
 * click writes to the save directly: the gift broadcasts AddCanFood, the video buttons pass a code
 * to ShowRewardAD, and the listener stores whichever kind the event carries and closes the panel.
 */
#include "animals/CanPanel.h"

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/DataManager.h"
#include "data/SaveData2.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/LogServerManager.h"

namespace game {

using namespace platform;
using Food = MyEnemyData::Food;

namespace {
void Click() { AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f); }
}  // namespace

void CanPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    fish_get_btn = bind.Get<Button>("bg/Body/Fish");
    mutton_get_btn = bind.Get<Button>("bg/Body/Mutton");
    vegetables_get_btn = bind.Get<Button>("bg/Body/Vegetables");
    no_need_btn = bind.Get<Button>("bg/Body/NoNeed");
    bind.Get<Text>("bg/Body/NoNeed/Text");
    EventCenter::AddListener<Food>(EventTypeEnum::AddCanFood, CallBack<Food>(this, &CanPanel::AddCanFood));
    // Set only after the subscription has gone through, so OnDestroy removes nothing when Awake
    // never ran or stopped earlier.
    listening_ = true;
}

void CanPanel::OnDestroy() {
    if (!listening_) return;
    try {
        EventCenter::RemoveListener<Food>(EventTypeEnum::AddCanFood,
                                          CallBack<Food>(this, &CanPanel::AddCanFood));
    } catch (const std::exception& e) {
        Log::Warning(std::string("CanPanel: ") + e.what());
    }
}

void CanPanel::OnEnter() {
    UIBase::OnEnter();
    AudioManager::Instance().PlaySound(AudioType::失败, 1.f);
}

void CanPanel::AddCanFood(Food food) {
    SaveData2::Instance().AddFoods(food);
    Close();
}

void CanPanel::Close() { UIManager::Instance().ClosePanelAnyway(this); }

void CanPanel::InitMode(int mode) {
    // A negative mode returns before anything is cleared, so the buttons keep the handlers they
    // had.
    if (mode < 0) return;
    Button* buttons[] = {fish_get_btn.get(), mutton_get_btn.get(), vegetables_get_btn.get(),
                         no_need_btn.get()};
    // Handlers are added with += below; without this clearing, a second InitMode would leave two
    // sets that both run on one click.
    for (Button* b : buttons) UIEventListener::GET(b->gameObject())->OnClick.Clear();
    // Relies on the label being the first child of the button in the layout.
    Text* label = no_need_btn->transform().GetChild(0)->gameObject()->GetComponent<Text>();
    Ref<CanPanel> self(this);
    auto on = [](Button* b, std::function<void()> fn) {
        UIEventListener::GET(b->gameObject())->OnClick += [fn](GameObject*) { fn(); };
    };
    const bool offer = mode > 0;
    for (Button* b : {buttons[0], buttons[1], buttons[2]}) b->gameObject()->SetActive(offer);
    // The English words stand when the texts table has no row for them.
    if (label)
        label->text = DataManager::Instance()
                          .GetLocalText(offer ? "2030" : "2090")
                          .value_or(offer ? "DON'T NEED" : "FREE");
    if (!offer) {
        giftTaken_ = false;
        on(no_need_btn.get(), [self] {
            if (!self || self->giftTaken_) return;
            self->giftTaken_ = true;
            self->Close();
            Click();
            // One can of each kind; the gift is taken once (the button closes the panel first).
            for (auto [kind, name] :
                 {std::pair{Food::can_vegetables, "vegetables can"}, std::pair{Food::can_fish, "fish can"},
                  std::pair{Food::can_mutton, "mutton can"}}) {
                EventCenter::Broadcast(EventTypeEnum::AddCanFood, kind);
                if (LogServerManager* log = LogServerManager::Instance()) log->LogRewardAd(name);
            }
        });
        return;
    }
    // Builds the click handler for one kind of can; fish, for example, passes 12. The panel is
    // tested after the ad call because it may be gone by then, and the captured Ref shows that
    // where a raw pointer would not.
    auto video = [self](int code) {
        return [self, code] {
            GameManager::Instance().ShowRewardAD(code);
            Click();
            if (self) self->Close();
        };
    };
    on(fish_get_btn.get(), video(12));
    on(mutton_get_btn.get(), video(11));
    on(vegetables_get_btn.get(), video(7));
    on(no_need_btn.get(), [self] {
        if (self) self->Close();
        Click();
    });
}

void CanPanel::btn_GetClick() { GameManager::Instance().ShowRewardAD(10); }

}  // namespace game
