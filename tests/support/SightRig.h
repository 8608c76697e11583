#pragma once
// Test helper: a weapon raised on a real level, built straight through the engine (the level
// scene, the start-up scene's camera, a weapon root with its pitching arms, scope camera, model,
// muzzle flash and sight overlay), turned towards the nearest animal in front of the player.
#include <memory>
#include <string>

#include "content/HuntEffects.h"
#include "content/LevelScenes.h"
#include "content/SightOverlay.h"
#include "content/WeaponModels.h"
#include "content/WeaponPose.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"

struct SightRig {
    platform::GameObject* root = nullptr;
    platform::GameObject* arms = nullptr;
    platform::Camera* camera = nullptr;
    content::WeaponModelAnchors anchors;
    content::SightOverlay* overlay = nullptr;
    platform::Animator* animator = nullptr;
};

// An animator with the weapon's states, for driving the model's pose without the weapon logic.
inline std::shared_ptr<platform::AnimatorController> WeaponStates() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->name = "test weapon";
    c->parameters.push_back({"Aim", platform::AnimatorParameterType::Bool});
    platform::AnimatorLayer layer;
    layer.defaultState = "Idle";
    for (const char* s : {"Idle", "Aim", "AimShoot", "Back", "Reload", "Reload 0"}) {
        platform::AnimatorState st;
        st.name = s;
        st.length = 0.25f;
        layer.states.push_back(st);
    }
    c->layers.push_back(layer);
    return c;
}

// Under `parent` (the scene camera): root -> Arms -> GunCamera and the model.
inline SightRig BuildSightRig(platform::GameObject& parent, int weaponType, const std::string& prefab,
                              float fov) {
    using namespace platform;
    SightRig r;
    r.root = GameObject::Create("Weapon", &parent.transform());
    r.arms = GameObject::Create("Arms", &r.root->transform());
    GameObject* camObj = GameObject::Create("GunCamera", &r.arms->transform());
    r.camera = camObj->AddComponent<Camera>();
    r.camera->fieldOfView = fov;
    r.camera->nearClipPlane = 0.05f;
    r.camera->farClipPlane = 600;
    r.camera->depth = 1;
    r.anchors = content::BuildWeaponModel(*r.arms, weaponType,
                                          platform::Model::Load("models/weapons/" + prefab + ".glb"));
    content::BuildMuzzleFlash(*r.anchors.muzzle);
    r.animator = r.root->AddComponent<Animator>(WeaponStates());
    content::AddSightOverlay(*r.root, weaponType);
    r.overlay = r.root->GetComponent<content::SightOverlay>();
    return r;
}
