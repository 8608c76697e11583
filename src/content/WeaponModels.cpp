/*
 * Assembles the drawn part of a weapon: a model object with muzzle and sight anchors below it and
 * a WeaponPose that moves them together. ShowOverTheView then moves the finished tree to the
 * first-person layer. It has to run after everything is hung on the anchors, since it reaches only
 * the children present at that moment.
 */
#include "content/WeaponModels.h"

#include "content/WeaponPose.h"
#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

WeaponModelAnchors BuildWeaponModel(GameObject& parent, int weaponType, std::shared_ptr<const Model> model) {
    // Unknown types are held like a pistol; WeaponPose itself would treat them as a sniper rifle.
    if (weaponType < 0 || weaponType > 3) weaponType = 0;
    WeaponModelAnchors a;
    a.model = GameObject::Create("Model", &parent.transform());
    // Each default survives on its own when the file lacks that marker.
    Vector3 muzzle(0, -0.07f, 0.5f), sight(0, 0, 0);
    if (model) {
        if (const ModelMarker* m = model->FindMarker("Muzzle")) muzzle = m->position;
        if (const ModelMarker* m = model->FindMarker("Sight")) sight = m->position;
        auto* r = a.model->AddComponent<ModelRenderer>();
        // The pointer is given away here, so the markers must be read before this.
        r->model = std::move(model);
        r->castShadows = false;  // a first-person model would only shadow the camera's own view
    }
    a.muzzle = GameObject::Create("Muzzle", &a.model->transform());
    a.muzzle->transform().SetLocalPosition(muzzle);
    a.sight = GameObject::Create("Sight", &a.model->transform());
    a.sight->transform().SetLocalPosition(sight);
    auto* pose = a.model->AddComponent<WeaponPose>();
    pose->SetUp(weaponType);
    return a;
}

namespace {
void SetLayerBelow(GameObject& go, int layer) {
    go.layer = layer;
    for (int i = 0; i < go.transform().childCount(); ++i)
        SetLayerBelow(*go.transform().GetChild(i)->gameObject(), layer);
}
}  // namespace

void ShowOverTheView(GameObject& model, const std::vector<Camera*>& cameras) {
    SetLayerBelow(model, kFirstPersonLayer);
    for (Camera* c : cameras)
        if (c) {
            // Adds the layer's bit and keeps the layers the camera already overlays.
            c->overlayMask |= 1 << kFirstPersonLayer;
            c->overlayPivot = {1.0f, 0.0f};  // the resting weapon shrinks into its corner
        }
}

}  // namespace content
