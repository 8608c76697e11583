#pragma once
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class RenderTexture;

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A perspective camera looking along its transform's +z. Cameras render in ascending depth;
// one with a target texture renders into it instead of the screen.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int cullingMask = ~0;  // bit n draws objects on layer n
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera" on an active object, or nullptr.
    static Camera* main();
    // Enabled cameras on active objects, in render order (depth, then creation order).
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Screen points are pixels with the origin at the bottom left; z of WorldToScreenPoint is
    // the distance in front of the camera (negative behind it).
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;  // (0,0) bottom left, (1,1) top right
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;  // z = distance from the camera

    Matrix4x4 worldToCameraMatrix() const;  // view: camera space has +z forward
    Matrix4x4 projectionMatrix() const;     // OpenGL clip space (z in [-1, 1])

    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    Camera();
    ~Camera() override;

private:
    static std::vector<Camera*>& Registry();
    long order_ = 0;
};

}  // namespace platform
