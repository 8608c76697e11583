#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Transform;
class GameObject;
}  // namespace platform

namespace game {

// The small health bar above an animal: on a holder object that turns to face the viewer and
// grows with distance so it stays readable. `HealthBar` is the bar (its fill shows health).
class MyBloodUI : public platform::Component {
public:
    platform::Ref<platform::Transform> playerPos;
    platform::Ref<platform::GameObject> HealthBar;  // a filled image: its fill shows health
    // What showing and hiding switches: the whole bar with its backing; HealthBar when unset.
    platform::Ref<platform::GameObject> barGroup;

    float fillAmount() const { return fill_; }
    bool visible() const;

    void SetBlood(float ratio);
    void Show();
    void Hide();

    void Start() override;
    void Update() override;

private:
    void ApplyFill();
    platform::GameObject* Shown() const;
    float fill_ = 1.f;
};

}  // namespace game
