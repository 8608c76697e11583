#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "animals/AnimalState.h"
#include "animals/IDisableAnimals.h"
#include "animals/IEnemyAttracted.h"
#include "animals/IEnemyBloodUI.h"
#include "animals/IEnemyFlee.h"
#include "animals/IEnemyInfo.h"
#include "animals/IShowEnemyInfo.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class MyBloodUI;
class IFoodCan;
struct MyEnemyData;

// A flying animal: circles at a fixed height in a band around a centre and inside the player's
// view sector along sampled curved paths, a number of path points per frame; turns away when hit
// or startled, flies to a suitable food can, and falls to the ground when killed.
class BirdBase : public platform::Component,
                 public IDisableAnimals,
                 public IShowEnemyInfo,
                 public IEnemyFlee,
                 public IEnemyInfo,
                 public IEnemyAttracted,
                 public IEnemyBloodUI {
public:
    int _score = 0, _fleeHp = 0, _atkHp = 0, _maxHp = 0, _id = 0;
    AnimalState _state = AnimalState::wander;
    std::shared_ptr<platform::AudioClip> randomRoar, hitedSound, deathSound;
    platform::Ref<MyBloodUI> bloodUI;
    // The report of its death (the money it was worth), handed in by the spawner.
    std::function<void(int money)> deathEvent;
    float wanderSpeed = 4.f, fleeSpeed = 8.f;
    float flyspeedwithflyanispeed = 1.f;
    float minLength = 0.f, maxLength = 0.f;
    platform::Vector3 centerPos{0.f};
    float PlayerYRotation = 0.f;
    float angleMovein = 40.f;
    int _currentHp = 0;
    float _currentflyspeed = 0.f;
    float angleRange = 30.f;
    float minflyLength = 8.f, maxflyLength = 16.f;
    bool hitRange = false, inrange = false;
    int mpf = 200;
    std::vector<platform::Vector2> toMovePoint = std::vector<platform::Vector2>(2000);
    int leftindex = -1, rightindex = -1;
    platform::Vector2 every_tinystep_dir{0.f};
    platform::Vector3 postemp{0.f};
    bool moveOnPoints = false;
    float timetolastmove = 0.f;
    bool attracked = false;
    platform::Ref<IFoodCan> attrackedcan;
    // Template value: the height above the centre the placer flies this species at.
    float flightHeight = 10.f;

    void SetBirdEnemyData(int score, int fleeHp, int atkHp, int maxHp, int id);
    void SetBird(float minLength, float maxLength, platform::Vector3 centerPos, float height,
                 float angleRange, float minflyLength, float maxflyLength, float PlayerYRotation);
    void Init();
    void ResetWanderPoint(platform::Vector3 point, bool equation);

    int CurrentHp() const { return _currentHp; }
    void SetCurrentHp(int value);
    float currentflyspeed() const { return _currentflyspeed; }
    void SetCurrentflyspeed(float v);

    virtual void Attacked(int power);
    virtual void Death();

    void DisableSelf() override {}
    std::string GetInfo() override;
    void EnemyFlee() override;
    int id() const override { return _id; }
    std::string chineseName() const override;
    std::string englishName() const override;
    int currentHP() const override { return _currentHp; }
    int maxHP() const override { return _maxHp; }
    int fleeRatio() const override { return _fleeHp; }
    int attackRatio() const override { return _atkHp; }
    int score() const override { return _score; }
    int money() const override;
    std::string describe() const override;
    bool isbird() const override;
    std::string prefabName() const override;
    AnimalState state() const override { return _state; }
    void AttrackedBy(IFoodCan* food, const platform::Vector3& position) override;
    void DropAttracked(IFoodCan* food) override;
    void ShowUI() override;
    void CloseUI() override;

    void Update() override;

    // Advances the flight by one frame of `dt` seconds (Update calls it with the frame time).
    void Fly(float dt);
    // Moves along the path by k points; returns whether the path is finished.
    bool MoveOnPoints(int k);

    platform::Animator* animator() const;

private:
    const MyEnemyData* Row() const;
    void AddNextWanderPoint(platform::Vector3 point, bool equation);
    void NewWanderTarget();
    void TryNewWanderTarget();               // a path that cannot be built is dropped, logged
    void DropPath(const std::exception& e);  // logs why and leaves the bird without a path
    void FireTrigger(const std::string& t);
    void PlaySound(const std::shared_ptr<platform::AudioClip>& clip);
    platform::Routine HideBarLater();
    platform::Routine LieAndSink();
};

}  // namespace game
