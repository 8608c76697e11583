/*
 * Turns pointer drag into yaw on this transform and pitch on `arms`. Update first smooths the drag
 * into two speeds in pixels per second, then multiplies them by degrees per pixel and the frame
 * time, and holds both angles within their limits. Sensitivity scales the drag before the
 * smoothing, while zoom scales the turn after it. GameExit is separate from this and moves the
 * view with tweens.
 */
#include "weapons/CameraControl.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/SaveData.h"

#include "core/GameManager.h"
#include "platform/input/Input.h"
#include "platform/io/CharConv.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace game {

using namespace platform;

namespace {
// A decimal number, the whole text; none otherwise (the tuning value stays as it was).
bool ParseDecimal(const std::string& s, float& out) {
    float v = 0.f;
    auto r = platform::FromChars(s.data(), s.data() + s.size(), v);
    // The number must use up the whole text, so "12abc" is refused, as are infinity and NaN; `out`
    // is written only on success.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) {
        Log::Warning("CameraControl: '" + s + "' is not a number; the setting is unchanged");
        return false;
    }
    out = v;
    return true;
}
}  // namespace

void CameraControl::Start() {
    // Replaces what these three fields held, so yaw limits or a turn rate set before Start do not
    // last. The pitch limits and recoverTime are kept.
    minYValue = -45.f;
    maxYValue = 45.f;
    rotSpeedScalar = 0.1f;
    M_GunCamear = transform().Find("Arms/GunCamera");
}

bool CameraControl::InMoveZone(float x, bool& left) {
    Camera* cam = Camera::main();
    const float w = static_cast<float>(cam ? cam->pixelWidth() : Screen::width());
    // On a width of 1000 the zones are 0 to 200 and 800 to 1000. An unknown width counts as the
    // middle, so nothing turns by itself.
    const float f = w > 0.f ? x / w : 0.5f;
    left = f <= 0.2f;
    return f <= 0.2f || f >= 0.8f;
}

float CameraControl::AimSensitivity() {
    // 1 is the rate the drag always had; a damaged record cannot stop the view or spin it wildly.
    const float s = SaveData::Instance().SensitivityVolume;
    // The finite check comes first because clamping would let a NaN through.
    return std::isfinite(s) ? std::clamp(s, 0.1f, 3.f) : 1.f;
}

float CameraControl::ZoomFactor() const {
    const Transform* t = M_GunCamear.get();
    const Camera* cam = t ? t->gameObject()->GetComponent<Camera>() : nullptr;
    // Written as a negated comparison so that a NaN reference is caught along with zero and
    // negative ones.
    if (!cam || !(referenceFov > 0.f) || !std::isfinite(cam->fieldOfView)) return 1.f;
    return std::clamp(cam->fieldOfView / referenceFov, 0.02f, 4.f);
}

// With a rate of 0.1, a field of view of 10 over 40 and a sensitivity of 1, this is 0.025 degrees
// per pixel.
float CameraControl::TurnPerPixel() const { return rotSpeedScalar * ZoomFactor() * AimSensitivity(); }

void CameraControl::Update() {
    if (Input::GetKeyDown(KeyCode::G)) GameExit(nullptr);
    if (GameManager::Instance().CantMoveScreen) return;

    const float dt = Time::deltaTime();
    if (Input::GetMouseButton(0)) {
        // The press itself is no drag: the pointer may have jumped there.
        const Vector2 d =
            held_ && !Input::GetMouseButtonDown(0) ? Input::mouseDelta() * AimSensitivity() : Vector2(0.f);
        held_ = true;
        if (dt > 0.f) {
            // Moves a share of dt * recoverTime towards the drag's speed: with dt 0.02 and
            // recoverTime 10, a drag of 10 pixels means 500 pixels a second, and a speed of 0
            // rises to 100. The check on dt avoids dividing by zero while time stands still.
            currentXSpeed = Mathf::Lerp(currentXSpeed, d.x / dt, dt * recoverTime);
            currentYSpeed = Mathf::Lerp(currentYSpeed, d.y / dt, recoverTime * dt);
        }
        bool left = false;
        if (InMoveZone(Input::mousePosition().x, left)) {
            // The smoothing pulls a resting finger's speed back to zero as this pushes it
            // outwards, so at a recoverTime of 10 it settles near 7.5 pixels a second.
            if (left && currentXSpeed > -150.f) currentXSpeed += -75.f * dt;
            if (!left && currentXSpeed < 150.f) currentXSpeed += 75.f * dt;
        }
    } else {
        held_ = false;
        currentXSpeed = 0.f;
        currentYSpeed = 0.f;
    }

    GameObject* a = arms.get();
    if (!a) return;
    Transform& at = a->transform();
    // Euler angles come back as 0 to 360; 350 becomes -10 and can be compared with the limits.
    const float p = ClampAngle(at.localEulerAngles().x);
    // The speeds are pixels a second; through a zoomed scope a pixel covers less of the scene.
    const float rate = rotSpeedScalar * ZoomFactor();
    // Pitch may pass its limit for one frame; the next frame only sets it back just inside,
    // without turning. Yaw is corrected below in the same frame.
    if (minXValue <= p && p <= maxXValue) {
        // Positive x pitches down, so dragging up turns about the left axis.
        at.SetLocalRotation(at.localRotation() * AngleAxis(rate * dt * currentYSpeed, Vec3::left));
        at.SetLocalEulerAngles({at.localEulerAngles().x, 0.f, 0.f});
        transform().SetLocalEulerAngles({0.f, transform().localEulerAngles().y, 0.f});
        transform().SetLocalRotation(transform().localRotation() *
                                     AngleAxis(rate * dt * currentXSpeed, Vec3::up));
    } else if (p > maxXValue) {
        at.SetLocalEulerAngles({maxXValue - 0.00001f, 0.f, 0.f});
    } else {
        at.SetLocalEulerAngles({minXValue + 0.00001f, 0.f, 0.f});
    }

    const float y = ClampAngle(transform().localEulerAngles().y);
    if (y > maxYValue)
        transform().SetLocalEulerAngles({0.f, maxYValue - 0.00001f, 0.f});
    else if (y < minYValue)
        transform().SetLocalEulerAngles({0.f, minYValue + 0.00001f, 0.f});
}

void CameraControl::GameExit(std::function<void()> onFinished) {
    Transform* root = &transform();
    Ref<Transform> self(root);
    const Quaternion from = root->localRotation(), to = Euler(-58.f, 0.f, 0.f);
    auto progress = std::make_shared<float>(0.f);
    // The shared progress value lets the getter report how far the turn has come. The target has
    // no yaw, so the view swings back to the middle while it tilts.
    Tweens::To([progress] { return *progress; },
               [self, from, to, progress](float t) {
                   *progress = t;
                   if (Transform* tr = self.get()) tr->SetLocalRotation(Slerp(from, to, t));
               },
               1.f, 1.f)
        ->SetEase(Ease::OutSine)
        .SetTarget(root);
    Ref<Transform> cam = M_GunCamear;
    auto done = std::move(onFinished);
    auto tw = Tweens::To([cam] { return cam ? cam->localPosition().z : 0.f; },
                         [cam](float z) {
                             if (Transform* c = cam.get()) {
                                 Vector3 p = c->localPosition();
                                 p.z = z;
                                 c->SetLocalPosition(p);
                             }
                         },
                         2.f, 1.f);
    // Without a scope camera this tween still runs its second under the root's name, so onFinished
    // is called either way.
    tw->SetEase(Ease::OutSine).SetTarget(cam.get() ? cam.get() : root);
    tw->OnComplete([done] {
        if (done) done();
    });
}

// The setters ignore the result because refused text leaves the field as it was.
void CameraControl::SetRecoverSpeed(const std::string& str) { ParseDecimal(str, recoverTime); }
void CameraControl::SetMinXValue(const std::string& str) { ParseDecimal(str, minXValue); }
void CameraControl::SetMaxXValue(const std::string& str) { ParseDecimal(str, maxXValue); }
void CameraControl::SetMinYValue(const std::string& str) { ParseDecimal(str, minYValue); }
void CameraControl::SetMaxYValue(const std::string& str) { ParseDecimal(str, maxYValue); }
void CameraControl::SetMoveScale(const std::string& str) { ParseDecimal(str, rotSpeedScalar); }

}  // namespace game
