#pragma once
#include <functional>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Camera;
class GameObject;
class UiRenderList;
}  // namespace platform

namespace content {

class WeaponPose;

// What the eye sees through a raised weapon's sight, drawn over the 3D view (under the battle
// screen's widgets): a sniper rifle's round scope picture — dark outside the lens, a fine
// cross-hair with heavy posts and range marks — or, for the other weapons, a red dot where the
// scope camera sees the sight's aiming point. It fades in while the weapon aims and out when it
// lowers, on real time, so bullet time never freezes it half-drawn.
class SightOverlay : public platform::Component {
public:
    static constexpr float kFadeSeconds = 0.12f;

    int weaponType = 0;
    platform::Ref<platform::Camera> camera;          // the scope camera
    platform::Ref<platform::GameObject> sightPoint;  // the red dot's place (non-sniper weapons)
    platform::Ref<platform::GameObject> model;       // the weapon model, hidden behind the scope picture
    std::function<bool()> aiming;                    // the weapon's aiming state
    platform::Ref<WeaponPose> pose;                  // keeps a sniper's scope up through the shot

    float alpha() const { return alpha_; }

    // The scope picture's lens on a screen of w x h pixels: centre and radius.
    struct Lens {
        platform::Vector2 centre;
        float radius;
    };
    static Lens LensFor(int w, int h);

    // Draws the scope picture or the red dot into `list` at `alpha` (0..1).
    static void DrawScope(platform::UiRenderList& list, int w, int h, float alpha);
    static void DrawRedDot(platform::UiRenderList& list, platform::Vector2 at, int w, int h, float alpha);

    void LateUpdate() override;
    void OnDisable() override;

private:
    void ShowModel(bool on);

    float alpha_ = 0;
    bool modelHidden_ = false;
};

}  // namespace content
