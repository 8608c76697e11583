/*
 * Makes sure the object named "SceneCamera" exists and carries a camera, creating either when it
 * is absent.
 */
#include "content/MenuCamera.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

namespace content {

using namespace platform;

void EnsureMenuCamera() {
    GameObject* go = GameObject::Find("SceneCamera");
    if (!go) go = GameObject::CreateIn(SceneManager::PersistentScene(), "SceneCamera");
    // An object that already has a camera keeps its tag and settings, so repeated calls are
    // harmless.
    if (go->GetComponent<Camera>()) return;
    go->tag = "MainCamera";
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 600;
    cam->cullingMask = ~(1 << 8);  // layer 8 holds the display models of the preview pictures
}

}  // namespace content
