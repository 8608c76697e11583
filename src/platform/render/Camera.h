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

    // Layers drawn over the rest of this camera's picture (items held in a first-person view):
    // the depth buffer is cleared before them, so nearer scene geometry never cuts into them.
    // They are lit, fogged and shadowed as the rest. Only layers the culling mask draws count.
    int overlayMask = 0;
    // The overlay's picture scaled by overlayScale about overlayPivot (a viewport point, (0,0)
    // bottom left): a held item drawn smaller towards its corner without moving it in the world.
    float overlayScale = 1.0f;
    Vector2 overlayPivot{1.0f, 0.0f};
    // Light added for everything this camera draws (a display stage's studio light): a fill
    // from the camera's own direction and a rim where surfaces turn away from the eye.
    Color fillLight{0, 0, 0, 0};
    Color rimLight{0, 0, 0, 0};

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
    // The projection the overlay layers are drawn with: projectionMatrix() scaled about the pivot.
    Matrix4x4 overlayProjectionMatrix() const;

    bool DrawsLayer(int layer) const { return LayerIn(cullingMask, layer); }
    static bool LayerIn(int mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1; }

    Camera();
    ~Camera() override;

private:
    static std::vector<Camera*>& Registry();
    long order_ = 0;
};

}  // namespace platform
