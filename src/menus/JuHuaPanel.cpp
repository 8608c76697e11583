/*
 * Turns a spinner by a fixed step each frame and hides its object after a countdown that starts
 * anew each time it is enabled.
 */
#include "menus/JuHuaPanel.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/LayoutBinder.h"

namespace game {

using namespace platform;

void JuHuaPanel::Awake() {
    Transform* t = transform().Find("Spinner");
    // Without a "Spinner" child the panel's own object is turned.
    JuHua = t ? t->gameObject() : gameObject();
}

void JuHuaPanel::OnEnable() {
    if (GameObject* j = JuHua.get()) j->transform().SetLocalEulerAngles({0, 0, 0});
    close_ = StartRoutine(CloseIE());
}

Routine JuHuaPanel::CloseIE() {
    co_await WaitForSeconds(6.f);
    gameObject()->SetActive(false);
}

void JuHuaPanel::Update() {
    if (GameObject* j = JuHua.get())
        j->transform().SetLocalEulerAngles(j->transform().localEulerAngles() + vector);
}

void JuHuaPanel::CloseMySelf() {
    // The countdown ends before the object is hidden, so it cannot cut a later showing short.
    StopRoutine(close_);
    gameObject()->SetActive(false);
}

}  // namespace game
