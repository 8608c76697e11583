/*
 * Turns a camera's transform and lens settings into matrices, rays and point conversions, and
 * keeps the registry that lookups and render order draw on. Cameras join it on construction and
 * leave it on destruction, and lookups filter and sort it afresh per call. The conversions share
 * one model: camera space has +z forward, and the view at depth z reaches z * tan(fov / 2) upwards
 * and that times the aspect sideways.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
long gNextOrder = 0;

// The owner's null check must precede activeInHierarchy, and main() relies on it when it reads
// tags unchecked.
bool Usable(const Camera* c) {
    return c->enabled() && c->gameObject() && c->gameObject()->activeInHierarchy();
}

// Guards the projection against values a data file or a tween can push out of range.
float SafeFov(float fov) { return Mathf::Clamp(std::isfinite(fov) ? fov : 60.0f, 0.01f, 179.0f); }
}  // namespace

std::vector<Camera*>& Camera::Registry() {
    static std::vector<Camera*> cams;
    return cams;
}

Camera::Camera() {
    order_ = gNextOrder++;
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::main() {
    // The list is sorted, so among several tagged cameras the lowest depth wins, not the oldest.
    for (Camera* c : allCameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (Usable(c)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->order_ < b->order_;
    });
    return out;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    Matrix4x4 m =
        glm::translate(Matrix4x4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(m);
}

Matrix4x4 Camera::projectionMatrix() const {
    // std::max returns its first argument when the second is NaN, so a bad plane falls back to its
    // floor. Near 0 and far 0 become 0.0001 and 0.0001001, which keeps the depth range from being
    // zero.
    float n = std::max(1e-4f, nearClipPlane);
    float f = std::max(n * 1.001f, farClipPlane);
    return glm::perspectiveLH_NO(SafeFov(fieldOfView) * Mathf::Deg2Rad, aspect(), n, f);
}

Matrix4x4 Camera::overlayProjectionMatrix() const {
    const float k = std::isfinite(overlayScale) ? std::clamp(overlayScale, 0.05f, 20.0f) : 1.0f;
    const float px = std::isfinite(overlayPivot.x) ? overlayPivot.x : 0.5f;
    const float py = std::isfinite(overlayPivot.y) ? overlayPivot.y : 0.5f;
    const Vector2 pivot(px * 2.0f - 1.0f, py * 2.0f - 1.0f);  // in normalised device units
    // In clip space: x' = k x + (1 - k) px w, so after the divide the picture shrinks about px.
    Matrix4x4 s(1.0f);
    s[0][0] = k;
    s[1][1] = k;
    // glm indexes columns first, so s[3] is multiplied by w. With k = 0.5 and pivot.x = 1, the
    // right edge stays at 0.5 + 0.5 = 1 and the centre moves from 0 to 0.5.
    s[3][0] = (1 - k) * pivot.x;
    s[3][1] = (1 - k) * pivot.y;
    return s * projectionMatrix();
}

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    float t = std::tan(SafeFov(fieldOfView) * 0.5f * Mathf::Deg2Rad);
    // With z at 1, multiplying local by a depth gives the point at that depth, which is how the
    // origin below lands on the near plane.
    Vector3 local{(vp.x * 2.0f - 1.0f) * t * aspect(), (vp.y * 2.0f - 1.0f) * t, 1.0f};
    Quaternion rot = transform().rotation();
    Vector3 dir = glm::normalize(rot * local);
    // The ray starts on the near plane, like a picking ray should.
    Vector3 origin = transform().position() + rot * (local * nearClipPlane);
    return Ray{origin, dir};
}

Ray Camera::ScreenPointToRay(const Vector3& sp) const {
    return ViewportPointToRay(
        Vector3{sp.x / static_cast<float>(pixelWidth()), sp.y / static_cast<float>(pixelHeight()), 0.0f});
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    float t = std::tan(SafeFov(fieldOfView) * 0.5f * Mathf::Deg2Rad);
    float z = local.z;
    // A point on the camera plane has no projection; keep it finite and far off screen.
    float zz = std::fabs(z) < 1e-6f ? 1e-6f : z;
    // The raw z is returned, so its sign still tells callers that a point is behind the camera,
    // where x and y come out mirrored.
    return Vector3{(local.x / (zz * t * aspect())) * 0.5f + 0.5f, (local.y / (zz * t)) * 0.5f + 0.5f, z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return Vector3{v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& sp) const {
    float t = std::tan(SafeFov(fieldOfView) * 0.5f * Mathf::Deg2Rad);
    float vx = sp.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    float vy = sp.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    // sp.z is depth along the forward axis, not length along the ray, so this undoes
    // WorldToScreenPoint.
    Vector3 local{vx * t * aspect() * sp.z, vy * t * sp.z, sp.z};
    return transform().position() + transform().rotation() * local;
}

}  // namespace platform
