#include "content/WeaponModels.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

WeaponModelAnchors BuildWeaponModel(GameObject& parent, int weaponType, const std::string& prefabName) {
    (void)prefabName;
    WeaponModelAnchors a;
    a.model = GameObject::Create("Model", &parent.transform());
    a.model->transform().SetLocalPosition({0.25f, -0.25f, 0.6f});
    auto* body = a.model->AddComponent<MeshRenderer>();
    body->mesh.kind = MeshKind::Box;
    body->mesh.size = {0.08f, 0.12f, weaponType == 3 ? 1.1f : 0.5f};
    body->material.color = {0.15f, 0.15f, 0.16f, 1};
    a.muzzle = GameObject::Create("Muzzle", &a.model->transform());
    a.muzzle->transform().SetLocalPosition({0, 0.03f, body->mesh.size.z * 0.5f});
    a.sight = GameObject::Create("Sight", &a.model->transform());
    a.sight->transform().SetLocalPosition({0, 0.1f, 0});
    return a;
}

}  // namespace content
