#include "content/SightOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/WeaponPose.h"
#include "platform/render/Camera.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/UiRenderList.h"
#include "platform/render/UiShapes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace content {

using namespace platform;

namespace {
constexpr Color kMask{0.015f, 0.016f, 0.02f, 1};   // the scope's body around the lens
constexpr Color kReticle{0.02f, 0.02f, 0.02f, 1};  // etched lines
constexpr Color kMarkText{0.05f, 0.05f, 0.05f, 1};

Color A(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

void Line(UiRenderList& l, float x0, float y0, float x1, float y1, Color c) {
    l.AddRect(UiRect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)}, c);
}
}  // namespace

SightOverlay::Lens SightOverlay::LensFor(int w, int h) {
    float m = static_cast<float>(std::min(w, h));
    return {{static_cast<float>(w / 2), static_cast<float>(h / 2)}, m * 0.47f};
}

void SightOverlay::DrawScope(UiRenderList& list, int w, int h, float alpha) {
    if (alpha <= 0 || w <= 0 || h <= 0) return;
    const Lens lens = LensFor(w, h);
    const Vector2 c = lens.centre;
    const float R = lens.radius;
    const float s = static_cast<float>(std::min(w, h)) / 540.0f;  // pixels per design pixel
    const UiRect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};

    // The tube: solid outside the lens, a soft dark falloff inside its rim (the eye is never
    // quite centred), and a thin bright glint where the glass meets the tube.
    UiShapes::AddOutsideCircle(list, screen, c, R, A(kMask, alpha));
    UiShapes::AddRing(list, c, R * 0.80f, R * 0.995f, A(kMask, 0), A(kMask, 0.75f * alpha));
    UiShapes::AddRing(list, c, R * 0.975f, R * 1.001f, A(kMask, 0.6f * alpha), A(kMask, alpha));
    UiShapes::AddRing(list, c, R * 0.968f, R * 0.975f, {0.55f, 0.6f, 0.65f, 0},
                      {0.55f, 0.6f, 0.65f, 0.18f * alpha});

    // Duplex cross-hair: fine lines through the middle, heavy posts towards the rim.
    const float fine = std::max(1.0f, 1.5f * s), post = std::max(3.0f, 6.0f * s);
    const float inner = R * 0.55f;
    const Color ink = A(kReticle, 0.92f * alpha);
    Line(list, c.x - inner, c.y - fine * 0.5f, c.x + inner, c.y + fine * 0.5f, ink);
    Line(list, c.x - fine * 0.5f, c.y - inner, c.x + fine * 0.5f, c.y + inner, ink);
    Line(list, c.x - R, c.y - post * 0.5f, c.x - inner, c.y + post * 0.5f, ink);
    Line(list, c.x + inner, c.y - post * 0.5f, c.x + R, c.y + post * 0.5f, ink);
    Line(list, c.x - post * 0.5f, c.y - R, c.x + post * 0.5f, c.y - inner, ink);
    Line(list, c.x - post * 0.5f, c.y + inner, c.x + post * 0.5f, c.y + R, ink);

    // Range marks: drop bars under the centre, narrowing with distance, each with its range;
    // small ticks along the horizontal line for leading a running animal.
    const char* ranges[4] = {"100", "200", "300", "400"};
    for (int i = 0; i < 4; ++i) {
        float y = c.y - R * 0.1f * static_cast<float>(i + 1);
        float half = R * (0.09f - 0.015f * static_cast<float>(i));
        Line(list, c.x - half, y - fine * 0.5f, c.x + half, y + fine * 0.5f, ink);
        float fs = 13.0f * s;
        list.AddText(UiRect{c.x + half + 4 * s, y - fs * 0.6f, fs * 3, fs * 1.2f}, ranges[i], fs,
                     A(kMarkText, 0.85f * alpha), TextAnchor::MiddleLeft);
    }
    for (int i = 1; i <= 4; ++i) {
        float dx = R * 0.11f * static_cast<float>(i), th = (i % 2 ? 5.0f : 8.0f) * s;
        Line(list, c.x - dx - fine * 0.5f, c.y - th, c.x - dx + fine * 0.5f, c.y + th, ink);
        Line(list, c.x + dx - fine * 0.5f, c.y - th, c.x + dx + fine * 0.5f, c.y + th, ink);
    }
}

void SightOverlay::DrawRedDot(UiRenderList& list, Vector2 at, int w, int h, float alpha) {
    if (alpha <= 0 || !std::isfinite(at.x) || !std::isfinite(at.y)) return;
    const float s = static_cast<float>(std::min(w, h)) / 540.0f;
    // A soft glow, a bright core and a hot centre: it reads on sky and on dark forest alike.
    UiShapes::AddRing(list, at, 0, 13.0f * s, {1, 0.1f, 0.05f, 0.4f * alpha}, {1, 0.1f, 0.05f, 0}, 32);
    UiShapes::AddRing(list, at, 3.6f * s, 4.6f * s, {0.95f, 0.08f, 0.05f, 0.95f * alpha},
                      {0.95f, 0.08f, 0.05f, 0}, 24);
    UiShapes::AddRing(list, at, 0, 3.6f * s, {1, 0.2f, 0.12f, alpha}, {0.95f, 0.08f, 0.05f, 0.95f * alpha},
                      24);
    UiShapes::AddRing(list, at, 0, 1.5f * s, {1, 0.85f, 0.8f, alpha}, {1, 0.4f, 0.3f, alpha}, 12);
}

void SightOverlay::LateUpdate() {
    bool on = aiming && aiming();
    // The eye stays at a sniper's scope while the shot kicks (the controller no longer aims then).
    if (weaponType == 3 && pose && pose->raise() > 0.9f) on = true;
    float step = Time::unscaledDeltaTime() / kFadeSeconds;
    alpha_ = Mathf::Clamp01(alpha_ + (on ? step : -step));
    const int w = Screen::width(), h = Screen::height();
    // Nothing to look through while the scope camera is off screen (blanked in bullet time).
    Camera* cam = camera.get();
    if (cam && (cam->cullingMask == 0 || !cam->isActiveAndEnabled())) alpha_ = 0;
    if (weaponType == 3) {
        // Past half-way the picture hides the rifle; the eye is in the scope.
        ShowModel(alpha_ < 0.5f);
        DrawScope(UiRenderList::Current(), w, h, alpha_);
        return;
    }
    GameObject* point = sightPoint.get();
    if (alpha_ <= 0 || !cam || !point) return;
    Vector3 p = cam->WorldToScreenPoint(point->transform().position());
    if (p.z <= 0) return;
    DrawRedDot(UiRenderList::Current(), {p.x, p.y}, w, h, alpha_);
}

void SightOverlay::OnDisable() {
    alpha_ = 0;
    ShowModel(true);
}

void SightOverlay::ShowModel(bool on) {
    if (modelHidden_ == !on) return;
    modelHidden_ = !on;
    if (GameObject* m = model.get())
        for (ModelRenderer* r : m->GetComponentsInChildren<ModelRenderer>(true)) r->SetEnabled(on);
}

}  // namespace content
