/*
 * Plays a coin burst whenever the object is enabled: coins come from the shared pool, scatter, fly
 * to the menu's money icon and are switched off again. OnEnable starts the one routine, which ends
 * by disabling the object so that the next showing can replay it.
 */
#include "battle/AddMoneyTween.h"

#include "battle/IMenuResults.h"
#include "battle/UiTweens.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "weapons/GameObjectPool.h"

namespace game {

using namespace platform;

void AddMoneyTween::Awake() {
    item_Money = Resources::Load("Prefabs/UI/Coin");
    if (!item_Money) Log::Error("AddMoneyTween: no coin template Prefabs/UI/Coin");
}

void AddMoneyTween::OnEnable() { StartRoutine(FlyIE()); }

Routine AddMoneyTween::FlyIE() {
    for (int i = 0; i < itemCount && item_Money; ++i) {
        GameObject* coin = GameObjectPool::Instance().CreateObject(item_Money, &transform());
        if (!coin) break;
        // A pooled coin may still have the place and scale of its last flight, so each is reset
        // before use.
        coin->transform().SetLocalPosition(Vec3::zero);
        coin->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
        coin->transform().SetLocalScale(Vec3::one);
        coin->SetActive(true);
        list_Item.emplace_back(coin);
        const float x = static_cast<float>(Random::Range(-100, 100));
        const float y = static_cast<float>(Random::Range(-100, 100));
        UiTweens::LocalMove(&coin->transform(), {x, y, 0}, 0.2f);
        co_await WaitForSeconds(0.04f);
    }
    co_await WaitForSeconds(0.1f);
    for (auto& c : list_Item) {
        GameObject* coin = c.get();
        if (!coin) continue;
        IMenuResults* menu = MenuResults();
        Transform* icon = menu ? menu->MoneyIcon() : nullptr;
        // Without a menu the coin stays put; the menu is looked up again on landing because it may
        // have gone.
        if (icon)
            UiTweens::Move(&coin->transform(), icon->position(), 0.5f)->SetEase(Ease::InQuart).OnComplete([] {
                if (IMenuResults* m = MenuResults()) m->PulseMoneyText();
            });
        co_await WaitForSeconds(0.06f);
    }
    // One second outlasts the last coin's half-second flight.
    co_await WaitForSeconds(1.f);
    for (auto& c : list_Item)
        if (GameObject* coin = c.get()) coin->SetActive(false);
    list_Item.clear();
    gameObject()->SetActive(false);
}

}  // namespace game
