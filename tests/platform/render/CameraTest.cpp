/*
 * Checks the camera's projection, picking rays and lookup against a screen of 540 x 960 pixels.
 * Screen points have their origin at the lower left with y up, and their z is the depth along the
 * camera's forward axis rather than along the ray. Setting a target texture swaps the screen size
 * for the texture's size. The lookup test counts cameras, so it needs a scene that starts without
 * one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/GameObject.h"
#include "support/RenderFixture.h"

using namespace platform;

namespace {
// The caller does not own the result: it is a component of the new object and goes when that
// object is destroyed.
Camera* MakeCamera(const char* name, Vector3 pos, Vector3 euler, float fov = 60) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(euler);
    auto* c = go->AddComponent<Camera>();
    c->fieldOfView = fov;
    return c;
}
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

using CameraTest = RenderTest;

TEST_F(CameraTest, ScreenRaysFollowTheViewAndItsEdges) {
    Camera* cam = MakeCamera("cam", {1, 2, 3}, {0, 90, 0});  // looking along +x
    Ray centre = cam->ScreenPointToRay({270, 480, 0});
    ExpectNear(centre.direction, {1, 0, 0});
    // The ray starts on the near plane, not at the eye, so the near distance is added along +x.
    ExpectNear(centre.origin, {1 + cam->nearClipPlane, 2, 3});
    // The top edge of the screen is half the vertical field of view above the forward axis.
    Ray top = cam->ScreenPointToRay({270, 960, 0});
    EXPECT_NEAR(Angle(top.direction, {1, 0, 0}), 30.0f, 0.01f);
    EXPECT_GT(top.direction.y, 0);
    // The right edge's half angle follows from the aspect ratio (540 x 960).
    Ray right = cam->ScreenPointToRay({540, 480, 0});
    // The aspect ratio scales the tangent, not the angle: tan 30 x 0.5625 is about 0.325, which
    // gives 18 degrees, while scaling the angle itself would give 16.9.
    float expected = std::atan(std::tan(30.0f * Mathf::Deg2Rad) * 540.0f / 960.0f) * Mathf::Rad2Deg;
    EXPECT_NEAR(Angle(right.direction, {1, 0, 0}), expected, 0.01f);
    EXPECT_LT(right.direction.z, 0);  // camera right is -z when facing +x (left-handed, y up)
}

TEST_F(CameraTest, WorldToScreenRoundTripsThroughRays) {
    Camera* cam = MakeCamera("cam", {0, 5, -10}, {20, 30, 0}, 45);
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 4}, {-6, 2, 8}, {0, 5, 20}};
    for (Vector3 p : points) {
        Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(s.z, glm::dot(p - cam->transform().position(), cam->transform().forward()), 1e-3f);
        ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
        Ray r = cam->ScreenPointToRay(s);
        // This is the point on the ray closest to p, which equals p only if the ray passes through
        // it. The formula relies on a direction of unit length.
        Vector3 onRay = r.origin + r.direction * glm::dot(p - r.origin, r.direction);
        ExpectNear(onRay, p, 2e-3f);
    }
    EXPECT_LT(cam->WorldToScreenPoint({0, 5, -20}).z, 0);  // behind the camera
}

TEST_F(CameraTest, PixelSizeFollowsTheTargetTexture) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_EQ(cam->pixelHeight(), 960);
    // From here on the camera measures in texture pixels: the aspect is 256 / 128 = 2 and the
    // centre is (128, 64).
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    ExpectNear(cam->ScreenPointToRay({128, 64, 0}).direction, {0, 0, 1});
    // Widgets that keep a texture id find it while it lives.
    int id = cam->targetTexture->id();
    EXPECT_EQ(RenderTexture::Find(id), cam->targetTexture.get());
    cam->targetTexture.reset();
    EXPECT_EQ(RenderTexture::Find(id), nullptr);
    EXPECT_EQ(RenderTexture::Find(0), nullptr);
    // Sizes from outside are kept within what a GPU can make.
    RenderTexture bad(-5, 1 << 20);
    EXPECT_EQ(bad.width(), 1);
    EXPECT_EQ(bad.height(), 4096);
}

TEST_F(CameraTest, ExtremeSettingsStayFinite) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    // NaN fails every ordered comparison, so a plain range check can let it through where it stops
    // the other three values.
    for (float fov : {0.0f, -10.0f, 500.0f, NAN}) {
        cam->fieldOfView = fov;
        cam->nearClipPlane = 0;
        cam->farClipPlane = -1;
        Ray r = cam->ScreenPointToRay({10, 10, 0});
        EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.direction.y)) << fov;
        Matrix4x4 p = cam->projectionMatrix();
        EXPECT_TRUE(std::isfinite(p[0][0]) && std::isfinite(p[2][2]) && std::isfinite(p[3][2])) << fov;
        // The depth is 0 here, so an unguarded perspective divide would divide by zero.
        Vector3 s = cam->WorldToScreenPoint({0, 0, 0});  // the eye itself
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << fov;
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstTaggedUsableOneAndCamerasSortByDepth) {
    Camera* a = MakeCamera("a", {0, 0, 0}, {0, 0, 0});
    Camera* b = MakeCamera("b", {0, 0, 0}, {0, 0, 0});
    Camera* c = MakeCamera("c", {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), nullptr);
    b->gameObject()->tag = "MainCamera";
    c->gameObject()->tag = "MainCamera";
    // Both b and c carry the tag, and the one created first wins.
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), c);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    c->gameObject()->SetActive(true);
    b->SetEnabled(true);
    a->depth = 5;
    c->depth = -1;
    // The untouched depth of b must lie between -1 and 5 for this order to hold.
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], c);
    EXPECT_EQ(all[1], b);
    EXPECT_EQ(all[2], a);
    // A destroyed camera leaves the lists.
    DestroyImmediate(b->gameObject());
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    EXPECT_EQ(Camera::main(), c);
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    cam->cullingMask = ~(1 << 8);
    EXPECT_TRUE(cam->DrawsLayer(0));
    EXPECT_FALSE(cam->DrawsLayer(8));
    // A 32-bit mask has no bit for layers below 0 or above 31, and C++ leaves such shifts
    // undefined, so the range has to be tested before the shift.
    EXPECT_FALSE(cam->DrawsLayer(-1));
    EXPECT_FALSE(cam->DrawsLayer(40));
}
