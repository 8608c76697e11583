#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/MonoSingleton.h"
#include "base/PropertyChanged.h"
#include "core/CallBack.h"
#include "core/GameState.h"
#include "platform/math/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"

namespace platform {
class Camera;
class AudioClip;
}  // namespace platform

namespace game {

class WeaponScript;
class CameraControl;
class IShowEnemyInfo;

// The central singleton: level number, game state, battle score and bullets, current weapon
// objects and the online-revenue counter.
class GameManager : public MonoSingleton<GameManager> {
public:
    GameManager();

    // Scene fields.
    platform::Ref<platform::GameObject> sceneCamera;
    std::string rainNoise, snowNoise;  // clip names of the weather loops

    platform::Ref<platform::GameObject> gunObj;
    platform::Ref<platform::GameObject> gunClone;
    platform::Ref<WeaponScript> nowWeapon;
    platform::Ref<CameraControl> cameraControl;
    platform::Ref<IShowEnemyInfo> targetEnemyInfo;
    bool CantMoveScreen = false;
    bool flag = true;
    int nowLevel = 0;
    GameState gameState = GameState::Menu;
    int WhitchAd = 0;
    std::chrono::system_clock::time_point ClickPlayTime{};
    bool HaveShowRate = false;
    int OnlineRevenue = 0;
    bool isPause = false;
    std::vector<CallBack<>> GameFailure;
    int nowStar = 0;
    float time = 0;
    int attackinganimal = 0;
    bool canShowDanger = false;
    bool hasattacking = false;
    platform::RoutineHandle dangerCR;
    PropertyChangedEvent<GameManager> PropertyChanged;

    // Properties.
    int NowScore() const { return nowScore; }
    void SetNowScore(int v);
    int BulletNumber() const { return bulletNumber; }
    void SetBulletNumber(int v);
    int NowLevel() const { return nowLevel; }
    void SetNowLevel(int level) { nowLevel = level; }
    bool GetTrophy() const { return _getTrophy; }
    void SetGetTrophy(bool get) { _getTrophy = get; }
    int AirDropWeaponIndex() const { return airDropWeaponIndex; }
    bool InfinitiAmmo() const { return infinitiAmmo; }
    void SetInfinitiAmmo(bool v) { infinitiAmmo = v; }

    // Engine callbacks.
    void Awake() override;
    void Start() override;
    void Update() override;

    void ResetPoint(const platform::Vector3& point, std::function<void()> onComplete);
    void Pause();
    void WaitToDo(float time, std::function<void()> action);

    // Weapon set-up and the defeat sequence (battle/).
    void InitPlayerController(int weaponIndex);
    void ChangeWeapon(int weaponIndex);
    void ChangePlayer();
    void AddBullet(int count);
    void GameExit();
    // Back to the level list behind the black fade, the level reloaded; `thenInMenu` runs once the
    // menu is back (the defeat panel's retry starts the level again there).
    void FailBackToMain(std::function<void()> thenInMenu = nullptr);
    void SendMyMessage(const std::string& message, platform::Transform* obj, float secendobj);
    void SetRecoverSpeed(const std::string& str);
    void SetMaxXValue(const std::string& str);
    void SetMinXValue(const std::string& str);
    void SetMaxYValue(const std::string& str);
    void SetMinYValue(const std::string& str);
    void SetMoveScale(const std::string& str);
    // Rewarded video (battle/; the ad network comes with the shop).
    void ShowRewardAD(int ADindex);

private:
    platform::Routine WaitToDoCR(float time, std::function<void()> action);
    // Creates the weapon of row `weaponIndex` under the scene camera and takes its controllers;
    // throws GameError naming the weapon when the row or its template is missing.
    platform::GameObject* CreateWeapon(int weaponIndex);
    platform::Routine LatterCR();
    void Latter();
    void CheckAttackingAnimalCount();
    platform::Routine ClosePicIE();

    bool _getTrophy = false;
    int bulletNumber = 0;
    int nowScore = 0;
    int airDropWeaponIndex = 2;
    bool infinitiAmmo = false;
};

}  // namespace game
