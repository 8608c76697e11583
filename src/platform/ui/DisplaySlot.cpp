#include "platform/ui/DisplaySlot.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RawImage.h"

namespace platform {

void DisplaySlot::Ensure() {
    if (stage_) return;
    int w = std::clamp(static_cast<int>(std::lround(textureSize.x)), 16, 2048);
    int h = std::clamp(static_cast<int>(std::lround(textureSize.y)), 16, 2048);
    texture_ = std::make_shared<RenderTexture>(w, h, gameObject()->name + " display");
    // In the slot's own scene, so the stage lives exactly as long as the panel does.
    Scene* scene = gameObject()->scene();
    GameObject* stage = scene ? GameObject::CreateIn(*scene, gameObject()->name + " Stage")
                              : GameObject::Create(gameObject()->name + " Stage");
    stage->transform().SetPosition(stagePosition);
    stage_ = stage;
    GameObject* camGo = GameObject::Create("Display Camera", &stage->transform());
    camGo->transform().SetPosition(stagePosition + cameraOffset);
    camGo->transform().LookAt(stagePosition + lookAt);
    auto* cam = camGo->AddComponent<Camera>();
    cam->cullingMask = 1 << std::clamp(layer, 0, 31);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    cam->fieldOfView = fieldOfView;
    cam->depth = -1;
    cam->targetTexture = texture_;
    camera_ = camGo;
    RawImage* raw = GetComponent<RawImage>();
    if (!raw) raw = gameObject()->AddComponent<RawImage>();
    raw->texture = texture_->id();
}

void DisplaySlot::Apply() {
    if (GameObject* s = stage_.get()) DestroyImmediate(s);
    stage_ = nullptr;
    camera_ = nullptr;
    texture_.reset();
    Ensure();
}

void DisplaySlot::OnDestroy() {
    if (GameObject* s = stage_.get()) Destroy(s);
}

Transform* DisplaySlot::stage() {
    Ensure();
    return stage_ ? &stage_->transform() : nullptr;
}

const std::shared_ptr<RenderTexture>& DisplaySlot::texture() {
    Ensure();
    return texture_;
}

GameObject* DisplaySlot::cameraObject() {
    Ensure();
    return camera_.get();
}

}  // namespace platform
