// The game manager's battle-wide procedures: the weapon at the start of a battle and on a swap,
// the charge count and danger warning, the defeat turn and the way back to the level list.
#include <cmath>

#include "battle/IMenuScreens.h"
#include "battle/StartView.h"
#include "battle/WaveManager.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "data/MyData.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "services/AudioManager.h"
#include "weapons/BulletScript.h"
#include "weapons/CameraControl.h"
#include "weapons/IBattleHud.h"
#include "weapons/WeaponScript.h"

namespace game {

using namespace platform;

namespace {

// Switches the Camera component and not its object: the weapon is created as a child of this
// object and would go inactive with it.
void SetSceneCameraOn(GameObject* sceneCamera, bool on) {
    if (!sceneCamera) return;
    if (Camera* c = sceneCamera->GetComponent<Camera>()) c->SetEnabled(on);
}

// Moves the scope camera in to its place (local z 0) in 0.3 s.
void SlideGunCameraIn(WeaponScript* weapon) {
    Camera* cam = weapon ? weapon->gunCamera.get() : nullptr;
    if (!cam) return;
    // The tween holds a Ref, not a raw pointer, so a weapon destroyed within the 0.3 s makes the
    // remaining steps do nothing.
    Ref<Transform> t(&cam->transform());
    Tweens::To([t] { return t ? t->localPosition().z : 0.f; },
               [t](float z) {
                   // x and y are read afresh at each step, so the slide changes z alone and keeps
                   // what other code wrote to them.
                   if (Transform* x = t.get())
                       x->SetLocalPosition({x->localPosition().x, x->localPosition().y, z});
               },
               0.f, 0.3f)
        ->SetTarget(t.get())
        .SetLink(t->gameObject());
}

IMainMenuControl* MainMenu() { return GameObject::FindObjectOfType<IMainMenuControl>(true); }

// Six scenes repeat over the levels: level 6 gives "6", level 7 gives "1" and level 14 gives "2".
// A level below 1 counts as level 1.
std::string LevelScene(int level) { return std::to_string(((std::max(level, 1) - 1) % 6) + 1); }

}  // namespace

GameObject* GameManager::CreateWeapon(int weaponIndex) {
    // Looked up before any field is touched, so an unknown weapon throws with the current one
    // still in place.
    const MyWeaponData* row = MyData::GetMyWeaponDataByID(weaponIndex);
    if (!row) throw GameError("weapon " + std::to_string(weaponIndex) + " is not in the weapon table");
    const std::string path = "Prefabs/Weapons/" + row->prefab_name;
    GameObject* cam = sceneCamera.get();
    GameObject* go = Resources::Instantiate(path, cam ? &cam->transform() : nullptr);
    gunObj = go;
    gunClone = go;
    if (!go) throw GameError("weapon " + std::to_string(weaponIndex) + ": no weapon template '" + path + "'");
    // The WeaponScript may sit on a child of the template, while CameraControl is looked for on
    // the root object.
    WeaponScript* ws = go->GetComponentInChildren<WeaponScript>(true);
    nowWeapon = ws;
    if (ws) {
        ws->id = row->id;
        // The delayed bullet refills read bulletCount from this copy, so it must be filled before
        // they fire.
        ws->mData = *row;
    } else {
        Log::Error("weapon template '" + path + "' has no WeaponScript");
    }
    cameraControl = go->GetComponent<CameraControl>();
    return go;
}

// Opens a battle in three steps: the weapon at once, its bullet count after 0.1 s, and the aim
// camera after 1 s through LatterCR. If CreateWeapon throws, the later steps are never scheduled.
void GameManager::InitPlayerController(int weaponIndex) {
    AudioManager::Instance().PlaySound(AudioType::Ready, 1.f);
    CreateWeapon(weaponIndex);
    WeaponScript::stats = WeaponStats{};
    // The weapon is asked for when the timer fires, so one swapped in meanwhile is given its own
    // count.
    WaitToDo(0.1f, [this] {
        if (WeaponScript* w = nowWeapon.get()) SetBulletNumber(w->mData.bulletCount);
    });
    StartRoutine(LatterCR());
    AudioManager::Instance().MuteBgm(true);
    SetNowScore(0);
}

Routine GameManager::LatterCR() {
    co_await WaitForSeconds(1.f);
    Latter();
}

// Hands the view over from the scene camera to the weapon's own camera and lets the player aim.
void GameManager::Latter() {
    AudioManager::Instance().PlaySound(AudioType::Go, 1.f);
    SetSceneCameraOn(sceneCamera.get(), false);
    GameObject* gun = gunClone.get();
    if (!gun) return;
    if (auto* cc = gun->GetComponent<CameraControl>()) {
        // The player looks at the hunt, not at the grass ahead of the stand.
        if (WaveManager* wm = WaveManager::instance()) FaceTheHunt(*cc, wm->GetAllAliveEnemy());
        // Aiming is enabled after the view has been turned, so control starts from the direction
        // of the hunt.
        cc->SetEnabled(true);
    }
    SlideGunCameraIn(nowWeapon.get());
    gun->SetActive(true);
}

// Swaps the weapon in the middle of a battle, with no Ready delay and with the score and
// WeaponStats kept. The old weapon is given up first, so weaponIndex must name one that can be
// created.
void GameManager::ChangeWeapon(int weaponIndex) {
    if (GameObject* old = gunObj.get()) Destroy(old);
    CreateWeapon(weaponIndex);
    if (WeaponScript* w = nowWeapon.get()) w->id = weaponIndex;
    WaitToDo(0.1f, [this] {
        if (WeaponScript* w = nowWeapon.get()) SetBulletNumber(w->mData.bulletCount);
    });
    if (CameraControl* cc = cameraControl.get()) cc->SetEnabled(true);
    SlideGunCameraIn(nowWeapon.get());
    if (GameObject* gun = gunClone.get()) gun->SetActive(true);
}

void GameManager::ChangePlayer() {
    if (GameObject* g = gunObj.get()) Destroy(g);
}

// The magazine display does the adding; with no battle panel open the bullets are dropped with a
// warning.
void GameManager::AddBullet(int count) {
    if (IBattleHud* hud = BattleHud())
        hud->AddBullet(count);
    else
        Log::Warning("AddBullet: no battle panel is open");
}

// The defeat listeners wait until the aim camera reports its exit motion done, or run at once when
// there is no such camera.
void GameManager::GameExit() {
    CameraControl* cc = cameraControl.get();
    if (!cc) {
        Log::Warning("GameExit: no aim camera; the defeat listeners run at once");
        // The loop runs over a copy, so a listener may add or remove listeners without upsetting
        // it.
        for (auto& cb : std::vector<CallBack<>>(GameFailure)) cb();
        return;
    }
    cc->GameExit([this] {
        for (auto& cb : std::vector<CallBack<>>(GameFailure)) cb();
    });
}

// Splits the return into two callbacks, one that removes the weapon and one that brings the menu
// back, so the level list can place them around its scene load. thenInMenu may be empty.
void GameManager::FailBackToMain(std::function<void()> thenInMenu) {
    UIBase* stage = UIManager::HasInstance() ? UIManager::Instance().GetUI(UIPanelType::StagePanel) : nullptr;
    if (WaveManager* wm = WaveManager::instance()) wm->DisableAnimals();
    auto onHasFadeIn = [this] {
        if (GameObject* g = gunObj.get()) Destroy(g);
    };
    // thenInMenu is moved into the lambda because the loader may call it after this function has
    // returned.
    auto onStartFadeOut = [this, then = std::move(thenInMenu)] {
        SetSceneCameraOn(sceneCamera.get(), true);
        if (IMainMenuControl* menu = MainMenu()) {
            menu->ShowDownPanel(0.f);
            menu->SetHomePanelActive(2, true);
        }
        gameState = GameState::Menu;
        // Runs last: a callback that starts a battle would otherwise have its Battle state
        // overwritten by Menu.
        if (then) then();
    };
    // A null stage also casts to null and takes the direct path below.
    if (auto* loader = dynamic_cast<IStageSceneLoad*>(stage)) {
        loader->MyLoadScene(nowLevel, onHasFadeIn, onStartFadeOut);
        return;
    }
    // No level list yet: reload the level's scene at once, as the black fade would behind it.
    BulletScript::CloseAll();
    // Same order as with the loader: the weapon goes first, then the scene is loaded, then the
    // menu comes back.
    onHasFadeIn();
    SceneManager::LoadScene(LevelScene(nowLevel));
    onStartFadeOut();
}

// Handles the animals' messages by name; an unknown one does nothing. obj and secendobj matter
// just for "attack", as the attacker to face and the length of the turn in seconds. Errors are
// logged here and do not reach the sender.
void GameManager::SendMyMessage(const std::string& message, Transform* obj, float secendobj) {
    try {
        if (message == "runtoattack") {
            ++attackinganimal;
            CheckAttackingAnimalCount();
        } else if (message == "cancelruntoattack") {
            --attackinganimal;
        } else if (message == "attack") {
            // The first attack wins; a second animal arriving during the defeat must not restart
            // the sounds and the turn.
            if (hasattacking) return;
            hasattacking = true;
            AudioManager::Instance().PlaySound(AudioType::死亡, 1.f);
            if (IMainMenuControl* menu = MainMenu()) menu->GameFailedExit();
            if (UIManager::HasInstance()) UIManager::Instance().PopPanel("BattlePanel(Clone)");
            AudioManager::Instance().PlaySound(AudioType::GlassBroken, 1.f);
            GameObject* gun = gunObj.get();
            if (!gun) throw GameError("attack: there is no weapon to turn");
            if (!obj) throw GameError("attack: no attacker given");
            Transform& t = gun->transform();
            // LookAt serves as a calculator here: the weapon is turned, its yaw is read and the
            // old angles are put back, so nothing jumps before the tween starts.
            const Vector3 remembered = t.localEulerAngles();
            t.LookAt(obj->position());
            const float yaw = t.localEulerAngles().y;
            t.SetLocalEulerAngles(remembered);
            // The shortest way round to (0, yaw, 0).
            const Vector3 from = remembered;
            // DeltaAngle gives the signed shortest difference. From yaw 350 to yaw 10 it is 20, so
            // the target becomes 370 and the weapon turns 20 degrees instead of 340 back.
            const Vector3 to(from.x + Mathf::DeltaAngle(from.x, 0.f), from.y + Mathf::DeltaAngle(from.y, yaw),
                             from.z + Mathf::DeltaAngle(from.z, 0.f));
            Ref<Transform> tr(&t);
            Tweens::To([from] { return from; },
                       [tr](Vector3 e) {
                           if (Transform* x = tr.get()) x->SetLocalEulerAngles(e);
                       },
                       to, secendobj)
                ->SetTarget(&t)
                .SetLink(gun)
                .OnComplete([this] { CantMoveScreen = false; });
            // Stays true while the weapon turns towards the attacker; OnComplete above clears it.
            CantMoveScreen = true;
        }
    } catch (const std::exception& e) {
        Log::Error("SendMyMessage '" + message + "': " + e.what());
    }
}

void GameManager::CheckAttackingAnimalCount() {
    // Called after each increase, so the test for exactly 1 starts one routine when the count
    // rises from 0; a second charging animal makes it 2 and starts none.
    if (attackinganimal == 1 && canShowDanger) dangerCR = StartRoutine(ClosePicIE());
}

Routine GameManager::ClosePicIE() {
    co_await WaitForEndOfFrame{};
    co_await WaitForSeconds(0.7f);
    // Checked again after the 0.7 s, so a charge cancelled in that time raises no warning.
    if (!(attackinganimal > 0 && canShowDanger)) co_return;
    IBattleHud* hud = BattleHud();
    if (hud && hud->waring()) hud->waring()->SetEnabled(true);
    // Cleared once the warning is up, so further charges start no second one while it stays false.
    canShowDanger = false;
    co_await WaitForEndOfFrame{};
    AudioManager::Instance().PlaySound(AudioType::危险, 1.f);
    co_await WaitForSeconds(2.5f);
    // The panel may have closed during the 2.5 s, so the display is fetched again instead of
    // reusing the old pointer.
    hud = BattleHud();
    if (hud && hud->waring()) hud->waring()->SetEnabled(false);
}

namespace {
// Runs f on the live aim camera, or not at all when there is none, so the tuning setters below can
// be called at any time. They pass the text on as it is, and CameraControl interprets it.
template <class F>
void ToAimCamera(GameManager& gm, F&& f) {
    if (CameraControl* cc = gm.cameraControl.get()) f(*cc);
}
}  // namespace

void GameManager::SetRecoverSpeed(const std::string& s) {
    ToAimCamera(*this, [&](CameraControl& c) { c.SetRecoverSpeed(s); });
}
void GameManager::SetMaxXValue(const std::string& s) {
    ToAimCamera(*this, [&](CameraControl& c) { c.SetMaxXValue(s); });
}
void GameManager::SetMinXValue(const std::string& s) {
    ToAimCamera(*this, [&](CameraControl& c) { c.SetMinXValue(s); });
}
void GameManager::SetMaxYValue(const std::string& s) {
    ToAimCamera(*this, [&](CameraControl& c) { c.SetMaxYValue(s); });
}
void GameManager::SetMinYValue(const std::string& s) {
    ToAimCamera(*this, [&](CameraControl& c) { c.SetMinYValue(s); });
}
void GameManager::SetMoveScale(const std::string& s) {
    ToAimCamera(*this, [&](CameraControl& c) { c.SetMoveScale(s); });
}

}  // namespace game
