#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class CanvasGroup;
class GameObject;
class RectTransform;
class Transform;
}  // namespace platform

namespace game {

// The first hunt's hint over the battle screen: a finger that holds, drags and lets go (and, every
// other turn, drags off the bottom and lets go there, which lowers the weapon without a shot), the
// words for each step in the player's language, and what wins: the bar's three marks. It steps
// aside while the finger is on the screen and comes back after a moment until the player's first
// hit, which is saved so it never shows again. Built from assets/ui/BattleHint.json.
class BattleHint : public platform::Component {
public:
    static inline BattleHint* instance = nullptr;

    // A new player's battle: the hint over `parent` (made once), shown from "Go" on.
    static void Offer(platform::Transform* parent);
    // Not once the hint was followed to a hit, nor for a player who has won a level before.
    static bool Wanted();
    // Drawn this frame (the bot's eyes ask).
    static bool Showing();

    // Holds the hint still at `t` seconds into a turn (a lowering one when `lowering`), shown
    // whatever the battle does: for pictures.
    void ShowStill(float t, bool lowering);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    static constexpr float kLoopSeconds = 3.2f;  // one hold, drag and release
    static constexpr float kAwaySeconds = 1.2f;  // off the screen after the finger lets go

private:
    void Begin();
    void Pose(float t, bool lowering);
    void Finish();
    static void Light(platform::GameObject* card, bool on);

    platform::Ref<platform::CanvasGroup> group_;
    platform::Ref<platform::RectTransform> finger_, ring_;
    platform::Ref<platform::GameObject> hold_, drag_, release_, lower_;
    bool running_ = false;
    bool still_ = false;
    float sinceStart_ = 0.f;  // real seconds since the battle's start (Ready, Go)
    float clock_ = 0.f;       // the animation's real seconds
    float away_ = 0.f;        // real seconds since the finger left the screen
    int hitsAtStart_ = 0;
};

}  // namespace game
