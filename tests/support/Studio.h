#pragma once
// A studio for model pictures: a grass-green floor, a sun with shadows and a camera looking at
// the models from `eye`.
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace testsupport {

inline platform::Camera* Studio(platform::Vector3 eye, platform::Vector3 at, float fov, float floorSize) {
    using namespace platform;
    GameObject* floor = GameObject::Create("Floor");
    auto* f = floor->AddComponent<MeshRenderer>();
    f->mesh.kind = MeshKind::Box;
    f->mesh.size = {floorSize, 0.1f, floorSize};
    f->material.color = Color{0.50f, 0.62f, 0.36f, 1};
    floor->transform().SetPosition({0, -0.05f, 0});
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->intensity = 1.25f;
    sun->transform().SetRotation(Euler(45, 25, 0));
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = fov;
    cam->transform().SetPosition(eye);
    cam->transform().LookAt(at);
    return c;
}

}  // namespace testsupport
