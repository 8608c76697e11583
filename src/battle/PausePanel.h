#pragma once
#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
}

namespace game {

// The pause card over a running battle: resume, or leave the level. Game time stands still
// under it (the time scale it found comes back on resume), the view and the weapon stop, and a
// raised weapon is lowered without a shot. The back arrow opens it, and so does the window
// losing focus or the page being hidden. Built from assets/ui/PausePanel.json; it opens and
// closes on real time, since game time is stopped.
class PausePanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_Resume, btn_Leave;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnter() override;
    void OnExit() override;

    void btn_ResumeClick();
    void btn_LeaveClick();

    // Opens the card when a battle is running and it is not open yet; true when the battle is
    // paused afterwards. A failure to open is logged and leaves the battle running.
    static bool PauseBattle();
    static bool IsPaused();

private:
    void Restore();

    static inline PausePanel* open_ = nullptr;
    bool paused_ = false;
    float savedTimeScale_ = 1.f;
    bool savedCantMoveScreen_ = false;
};

}  // namespace game
