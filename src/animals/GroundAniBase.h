#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animals/AnimalState.h"
#include "animals/FleeArea.h"
#include "animals/IDisableAnimals.h"
#include "animals/IEnemyAttracted.h"
#include "animals/IEnemyBloodUI.h"
#include "animals/IEnemyFlee.h"
#include "animals/IEnemyInfo.h"
#include "animals/IEnemyRunAttack.h"
#include "animals/IEnemyState.h"
#include "animals/IShowEnemyInfo.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class NavMeshAgent;
class Transform;
}  // namespace platform

namespace game {

class MyBloodUI;
class IFoodCan;
struct MyEnemyData;

// The behaviour of every ground animal: wanders in a band around the player inside the view
// sector, reacts to hits by fleeing, running off or charging, can be lured by food cans, and dies.
// Species differ only in the values their templates set.
class GroundAniBase : public platform::Component,
                      public IDisableAnimals,
                      public IShowEnemyInfo,
                      public IEnemyFlee,
                      public IEnemyRunAttack,
                      public IEnemyInfo,
                      public IEnemyState,
                      public IEnemyAttracted,
                      public IEnemyBloodUI,
                      public platform::AnimationEventReceiver {
public:
    // Template values.
    bool notHaveHitedAni = false, notHaveIdleAni = false, notHaveAttackAni = false;
    platform::Ref<platform::AudioSource> footStepAudio, otherAudio;
    int _score = 0;
    int _fleeHp = 0, _atkHp = 0;
    int _maxHp = 0, _id = 0;
    std::shared_ptr<platform::AudioClip> randomRoar, hitedSound, deathSound, attackSound, footStepSound;
    platform::Ref<MyBloodUI> bloodUI;
    float wanderSpeed = 1.f, fleeSpeed = 4.f;
    float wanderAniSpeedRatio = 1.f, fleeAniSpeedRatio = 1.f;
    float minLength = 0.f, maxLength = 0.f;
    float angleRange = 30.f;
    float maxMoveLength = 15.f, minMoveLength = 5.f;
    platform::Vector3 PlayerPos{0.f};
    float angleMovein = 40.f;
    int _currentHp = 0;
    float bodyscale = 1.f;
    float PlayerYRotation = 0.f;
    bool isSmall = false;
    std::vector<std::string> Triggers;
    bool inAttackAni = false;
    std::string nowtrigger;
    platform::RoutineHandle MoveOnTriggerCR;
    bool hitRange = false, inrange = false;
    bool startAttackedIE = false;
    bool act = false;
    bool searching = false;
    std::vector<platform::Vector3> poss;
    bool holdrunmessage = false;
    bool stopstate = false;
    std::function<void()> attackEvent;
    // Where it flees to, and the report of its death (the money it was worth); both handed in by
    // the spawner.
    FleeArea fleeArea;
    std::function<void(int money)> deathEvent;
    AnimalState _state = AnimalState::wander;  // the property `state` reads it
    platform::RoutineHandle WaitToRandomRoarCR, WaitToWanderCR;
    bool attracked = false;
    platform::Ref<IFoodCan> attractedcan;

    // The manager messages ("runtoattack", "cancelruntoattack", "attack") go to
    // GameManager::SendMyMessage; this observer, when set, sees them too (tests).
    static inline std::function<void(const std::string& message, platform::Transform* obj, float secendobj)>
        managerMessage;

    // Spawner calls, in this order.
    void SetEnemyData(int score, int fleeHp, int atkHp, int maxHp, int id, bool isSmall, float bodyscale);
    void SetPosData(float minLength, float maxLength, platform::Vector3 PlayerPos, float PlayerYRotation,
                    int angleRange, int maxMoveLength, int minMoveLength);
    void Init(platform::Vector3 groundPos, std::function<void()> attackEvent, FleeArea flee = {},
              std::function<void(int money)> onDeath = {});

    int CurrentHp() const { return _currentHp; }
    void SetCurrentHp(int value);

    virtual void Attacked(int power);

    // Interfaces.
    void DisableSelf() override;
    std::string GetInfo() override;
    void EnemyFlee() override;
    void EnemyRunAttack() override;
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
    AnimalState CurrentState() const override { return _state; }
    bool ChangeState(AnimalState s) override;
    void AttrackedBy(IFoodCan* food, const platform::Vector3& position) override;
    void DropAttracked(IFoodCan* food) override;
    void ShowUI() override;
    void CloseUI() override;

    // Animation events of the hit reaction.
    void Pause();
    void Restart();
    bool OnAnimationEvent(const std::string& function) override;

    // Engine callbacks.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Movement (public for the spawner's tests and the behaviour checks).
    bool SetDestination(const platform::Vector3& pos);
    void StopNav();
    void OnReachPoint();
    void SetTrigger(const std::string& t);

    platform::NavMeshAgent* agent() const;
    platform::Animator* animator() const;

private:
    const MyEnemyData* Row() const;
    bool Walk();
    bool Run();
    void Wander();
    bool Flee();
    bool RunToAttack();
    void Attack();
    void Death();
    bool WanderStep();  // false when the destination was refused
    void TurnAround();
    void RestartRoar();
    void StopRoutineIf(platform::RoutineHandle& h);
    void CancelRunMessage();
    void SendMessage(const std::string& message, platform::Transform* obj, float secendobj);
    void SetAgentSpeed(float v);
    void SetAnimatorSpeeds();
    void DisableColliders(bool childrenToo);
    void PlayOther(const std::shared_ptr<platform::AudioClip>& clip);
    float Threshold(int percent) const;
    float SmallFactor() const { return isSmall ? 0.6f : 1.f; }
    void Log(const std::string&) {}  // the feeder's diagnostics go nowhere

    // The object's agent and animator, found once rather than by a type search in every update
    // (looked for again should one go).
    mutable platform::Ref<platform::NavMeshAgent> agent_;
    mutable platform::Ref<platform::Animator> animator_;

    platform::Routine StartUp();
    platform::Routine MoveOnTrigger();
    platform::Routine WaitToRandomRoar();
    platform::Routine WaitToWander();
    platform::Routine AttackedIE();
    platform::Routine AttackIE();
    platform::Routine SinkIE();
};

}  // namespace game
