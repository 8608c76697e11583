/*
 * Keeps a list of floating numbers, ages them and turns them into text for the UI draw list.
 * Initialise has to come first, since Show and CreateText drop their number without a canvas. The
 * clock component placed on that canvas calls Step, while Append picks a camera and has Layout
 * project the entries. All of them share one State, which Reset replaces whole.
 */
#include "platform/ui/CombatText.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/UiRenderList.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace platform {

namespace {
struct State {
    bool initialised = false;
    Ref<GameObject> canvas;
    std::vector<CombatText::Entry> entries;
    int serial = 0;
};
State& S() {
    static State s;
    return s;
}

// Ages the numbers every frame on real time.
class CombatTextClock : public Component {
public:
    void LateUpdate() override { CombatText::Step(Time::unscaledDeltaTime()); }
};

// Fast at first, then slowing: t = 0.5 already gives 1 - 0.125 = 0.875.
float EaseOutCubic(float t) {
    t = 1 - Mathf::Clamp01(t);
    return 1 - t * t * t;
}
}  // namespace

bool CombatText::HasInstance() { return S().initialised && S().canvas; }

void CombatText::Initialise(GameObject* canvas) {
    S().canvas.Reset(canvas);
    S().initialised = canvas != nullptr;
    // A second clock on the same canvas would age the numbers twice a frame.
    if (canvas && !canvas->GetComponent<CombatTextClock>()) canvas->AddComponent<CombatTextClock>();
}

void CombatText::Show(const std::string& text, const Vector3& p, Color color) {
    if (!HasInstance()) return;
    Entry e{text, p, color};
    e.serial = S().serial++;
    S().entries.push_back(e);
}

void CombatText::CreateText(int amount, const Vector3& p, bool critical, bool healing,
                            bool playerTakingDamage) {
    if (!HasInstance()) return;
    Color c{1.0f, 1.0f, 1.0f, 1};
    // Later tests win, so a critical hit on the player is red but keeps its critical size and
    // lifetime.
    if (critical) c = {1.0f, 0.78f, 0.12f, 1};
    if (healing) c = {0.35f, 1.0f, 0.45f, 1};
    if (playerTakingDamage) c = {1.0f, 0.27f, 0.22f, 1};
    Show(std::to_string(amount), p, c);
    // The entry Show just appended; the HasInstance check above guarantees there is one.
    Entry& e = S().entries.back();
    e.critical = critical;
    if (critical) {
        e.lifetime = kCriticalLifetime;
        e.scale = kCriticalScale;
    }
}

void CombatText::Step(float dt) {
    // Written as a negation so that NaN is refused too: a NaN age would never reach the lifetime
    // and the entry would stay.
    if (!(dt > 0)) return;
    auto& e = S().entries;
    for (auto& x : e) x.age += dt;
    e.erase(std::remove_if(e.begin(), e.end(), [](const Entry& x) { return x.age >= x.lifetime; }), e.end());
}

const std::vector<CombatText::Entry>& CombatText::Active() { return S().entries; }
GameObject* CombatText::canvas() { return S().canvas.get(); }
void CombatText::Reset() { S() = State{}; }

std::vector<CombatText::Drawn> CombatText::Layout(const Camera& camera, int w, int h) {
    std::vector<Drawn> out;
    const float base = static_cast<float>(std::min(w, h)) * 0.065f;  // a plain number's height
    for (const Entry& e : S().entries) {
        const Vector3& wp = e.worldPosition;
        if (!std::isfinite(wp.x) || !std::isfinite(wp.y) || !std::isfinite(wp.z)) continue;
        Vector3 sp = camera.WorldToScreenPoint(wp);
        // Drops points with no positive depth in front of the camera, and NaN with them.
        if (!(sp.z > 0)) continue;
        const float t = Mathf::Clamp01(e.age / std::max(0.01f, e.lifetime));
        // A critical number therefore starts at 1.6 x 1.5 = 2.4 times base and settles at 1.6.
        float size = base * e.scale;
        // A critical number pops in half as large again and settles within a tenth of its life.
        if (e.critical) size *= 1.0f + 0.5f * (1.0f - Mathf::Clamp01(t / 0.1f));
        const float rise = static_cast<float>(h) * (e.critical ? 0.09f : 0.07f) * EaseOutCubic(t);
        // Numbers of one burst spread out instead of stacking on each other.
        static const float spread[6] = {0.0f, 0.55f, -0.5f, 0.3f, -0.25f, 0.7f};
        // Serials 0 to 5 each get their own offset and 6 starts again at 0. On a 1080-wide
        // portrait screen base is 70.2, so serial 1 moves about 39 pixels right.
        const float dx = spread[e.serial % 6] * base;
        Drawn d;
        d.text = e.text;
        d.centre = {sp.x + dx, sp.y + rise + base * 0.6f};
        d.fontSize = size;
        d.color = e.color;
        // Full strength for the first half of its life, then it fades out.
        d.color.a *= t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) / 0.5f;
        if (d.color.a <= 0) continue;
        out.push_back(d);
    }
    return out;
}

Camera* CombatText::ViewCamera() {
    Camera* top = nullptr;
    // The last match wins, so the result depends on the order of allCameras; cameras drawing to a
    // texture or with an empty mask are passed over.
    for (Camera* c : Camera::allCameras())
        if (!c->targetTexture && c->cullingMask != 0) top = c;
    return top ? top : Camera::main();
}

void CombatText::Append(UiRenderList& list) {
    if (S().entries.empty()) return;
    Camera* cam = ViewCamera();
    if (!cam) return;
    for (const Drawn& d : Layout(*cam, Screen::width(), Screen::height())) {
        // Six text heights wide and centred on the number.
        UiRect r{d.centre.x - d.fontSize * 3, d.centre.y - d.fontSize * 0.6f, d.fontSize * 6,
                 d.fontSize * 1.2f};
        // A dark drop shadow keeps white numbers readable on snow and sky.
        float off = std::max(1.0f, d.fontSize * 0.06f);
        UiRect shadow{r.x + off, r.y - off, r.width, r.height};
        // Added before the number so the number comes later in the list; its alpha follows the
        // number's, so both fade together.
        list.AddText(shadow, d.text, d.fontSize, {0, 0, 0, 0.6f * d.color.a});
        list.AddText(r, d.text, d.fontSize, d.color);
    }
}

}  // namespace platform
