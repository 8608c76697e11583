/*
 * Runs the central object's start-up, its per-frame counter and its small time and camera helpers.
 * Awake prepares MyData, then Start sets up floating combat text, the frame rate and the starting
 * OnlineRevenue, which Update raises as time passes. Score and bullet setters announce changes
 * through PropertyChanged.
 */
#include "core/GameManager.h"

#include "data/MyData.h"

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/CombatText.h"

namespace game {

using namespace platform;

// The constructor body runs after the member initialisers in the header, so the values here win
// over those.
GameManager::GameManager() {
    flag = true;
    airDropWeaponIndex = 2;
}

// The new value is stored before the event is raised, so handlers read it; setting the same value
// raises nothing.
void GameManager::SetNowScore(int v) {
    if (v == nowScore) return;
    nowScore = v;
    PropertyChanged.Invoke(this, "NowScore");
}

void GameManager::SetBulletNumber(int v) {
    if (v == bulletNumber) return;
    bulletNumber = v;
    PropertyChanged.Invoke(this, "BulletNumber");
}

void GameManager::Awake() {
    // No instanced-shading keyword to switch off here: the renderer picks instancing itself.
    MyData::InitMyData();
    Log::SetEnabled(true);
}

void GameManager::Start() {
    if (!CombatText::HasInstance()) {
        GameObject* system = Resources::Instantiate("Combat Text System");
        GameObject* canvas = Resources::Instantiate("Combat Text Canvas");
        if (system && canvas) {
            system->name = "Combat Text System";
            canvas->name = "Combat Text Canvas";
            system->transform().SetParent(&transform(), false);
            canvas->transform().SetParent(&transform(), false);
            CombatText::Initialise(canvas);
        } else {
            Log::Warning("combat text resources are missing; floating numbers are off");
        }
    }
    Time::SetTargetFrameRate(60);
    OnlineRevenue = 200;
}

void GameManager::Update() {
    time += Time::deltaTime();
    // Adds 60 per elapsed minute: from 200, the first minute gives 260. Time beyond the 60 is
    // dropped, not carried over.
    if (time > 60.0f) {
        time = 0;
        OnlineRevenue += 60;
    }
    if (Input::GetKeyDown(KeyCode::KeypadPlus)) Time::SetTimeScale(0);
    if (Input::GetKeyDown(KeyCode::KeypadMinus)) Time::SetTimeScale(1);
}

void GameManager::ResetPoint(const Vector3& point, std::function<void()> /*onComplete: not used*/) {
    if (GameObject* cam = sceneCamera.get()) cam->transform().SetPosition(point);
}

// Slows time to a thousandth instead of stopping it, so scaled delta times stay above zero.
void GameManager::Pause() { Time::SetTimeScale(0.001f); }

void GameManager::WaitToDo(float t, std::function<void()> action) {
    StartRoutine(WaitToDoCR(t, std::move(action)));
}

// The parameters are taken by value so that the coroutine owns the action while it is suspended,
// after WaitToDo has returned.
Routine GameManager::WaitToDoCR(float t, std::function<void()> action) {
    co_await WaitForSeconds(t);
    if (action) action();
}

}  // namespace game
