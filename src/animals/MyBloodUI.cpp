/*
 * Turns the bar's parent towards the camera and rescales the bar with distance on each update,
 * while SetBlood reveals it and stores the health fraction. Until playerPos is set, Update does
 * nothing.
 */
#include "animals/MyBloodUI.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"

namespace game {

using namespace platform;

void MyBloodUI::Start() {
    if (GameObject* cam = GameObject::Find("SceneCamera")) playerPos = &cam->transform();
    gameObject()->layer = 0;
}

void MyBloodUI::Update() {
    Transform* viewer = playerPos.get();
    Transform* holder = transform().parent();
    if (!viewer || !holder) return;
    holder->LookAt(viewer->position());
    // LookAt aims the forward axis at the viewer; the half turn makes it point away.
    holder->Rotate(Vector3(0.f, 180.f, 0.f));
    const float d = Distance(viewer->position(), transform().position());
    // Beyond 10 units the size follows distance: 40 gives 2, while 5 stays at 0.5.
    const float s = std::max(d / 20.f, 0.5f);
    transform().SetLocalScale(Vector3(s, s, s));
}

void MyBloodUI::SetBlood(float ratio) {
    Show();
    // Clamping would let NaN through, so non-finite input becomes an empty bar.
    fill_ = std::isfinite(ratio) ? std::clamp(ratio, 0.f, 1.f) : 0.f;
    ApplyFill();
}

void MyBloodUI::ApplyFill() {
    if (GameObject* bar = HealthBar.get())
        if (auto* img = bar->GetComponent<Image>()) img->SetFillAmount(fill_);
}

GameObject* MyBloodUI::Shown() const { return barGroup ? barGroup.get() : HealthBar.get(); }

void MyBloodUI::Show() {
    if (GameObject* bar = Shown()) bar->SetActive(true);
}

void MyBloodUI::Hide() {
    if (GameObject* bar = Shown()) bar->SetActive(false);
}

bool MyBloodUI::visible() const {
    GameObject* bar = Shown();
    return bar && bar->activeSelf();
}

}  // namespace game
