#pragma once
#include <functional>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

// Turns the player's view while the screen is dragged: the weapon root yaws, its child `arms`
// pitches. Drag speed is smoothed, a finger resting near a side edge keeps the view turning,
// and both angles stay inside limits. Also plays the camera motion of a lost level.
class CameraControl : public platform::Component {
public:
    float mouseLookSpeed = 1.f;                 // not read
    float Ydown = 0.f, Yup = 0.f;               // not read
    float minXValue = -30.f, maxXValue = 30.f;  // pitch limits of arms
    float minYValue = -45.f, maxYValue = 45.f;  // yaw limits of the root
    platform::Vector3 rotation{0.f};            // not read
    platform::Ref<platform::GameObject> arms;
    float rotSpeedScalar = 0.1f;
    float recoverTime = 10.f;
    float currentXSpeed = 0.f, currentYSpeed = 0.f;
    platform::Ref<platform::Transform> M_GunCamear;
    // The field of view at which a pixel of drag turns the view by rotSpeedScalar degrees; at a
    // narrower view (the scope zoomed in) the turn per pixel narrows with it, so a drag moves
    // the picture the same distance on the screen at every zoom.
    float referenceFov = 40.f;

    void Start() override;
    void Update() override;

    void GameExit(std::function<void()> onFinished);
    void SetRecoverSpeed(const std::string& str);
    void SetMinXValue(const std::string& str);
    void SetMaxXValue(const std::string& str);
    void SetMinYValue(const std::string& str);
    void SetMaxYValue(const std::string& str);
    void SetMoveScale(const std::string& str);
    static bool InMoveZone(float x, bool& left);
    // The player's aim sensitivity: the factor on the drag's turn rate.
    static float AimSensitivity();
    // The scope camera's field of view over referenceFov (1 without a scope camera).
    float ZoomFactor() const;
    // Degrees the view turns for one pixel of drag now: the zoom and the sensitivity included.
    float TurnPerPixel() const;

    static float ClampAngle(float a) { return a > 180.f ? a - 360.f : a; }

private:
    bool held_ = false;  // the pointer was held last frame: its movement is a drag
};

}  // namespace game
