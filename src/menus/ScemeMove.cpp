/*
 * Turns mouse and key input into moves of the main camera: Start takes over the camera's present
 * angles, and Update adds to them, shifts the camera and then clamps its height.
 */
#include "menus/ScemeMove.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace game {

using namespace platform;

void ScemeMove::Start() {
    camera = Camera::main();
    if (Camera* c = camera.get()) rota = c->transform().eulerAngles();
}

void ScemeMove::Update() {
    Camera* c = camera.get();
    if (!c) return;
    Transform& t = c->transform();
    if (Input::GetMouseButton(0)) {
        rota.y += Input::GetAxis("Mouse X") * x_speed;
        rota.x -= Input::GetAxis("Mouse Y") * y_speed;
        t.SetEulerAngles(rota);
    }
    // At the default speeds a wheel step of 1 sinks the camera by 10 and moves it 10 forward;
    // space passes -0.1, so the camera climbs 1 and backs off 1 per frame.
    auto lift = [&](float s) {
        t.Translate(Vector3(0, -1, 0) * s * m_speed + Vector3(0, 0, 1) * s * f_speed);
    };
    lift(Input::mouseScrollDelta());
    if (Input::GetKey(KeyCode::Space)) lift(-0.1f);
    const float h = (Input::GetKey(KeyCode::D) ? 1.f : 0.f) - (Input::GetKey(KeyCode::A) ? 1.f : 0.f);
    const float v = (Input::GetKey(KeyCode::W) ? 1.f : 0.f) - (Input::GetKey(KeyCode::S) ? 1.f : 0.f);
    t.Translate(t.right() * h * h_speed + t.forward() * v);
    Vector3 p = t.position();
    p.y = Mathf::Clamp(p.y, groundDis, skyDis);
    t.SetPosition(p);
}

}  // namespace game
