/*
 * Drives a walking animal as a state machine on top of a navigation agent and an animator.
 * ChangeState picks a movement, the movement sets a destination and queues an animation trigger,
 * and Update notices the arrival and calls OnReachPoint, which chooses what comes next. Triggers
 * are not fired directly: SetTrigger queues them and the MoveOnTrigger routine feeds them to the
 * animator one by one, adjusting the agent's speed as it goes. Hits are gathered for a short time
 * before health decides between fleeing, charging, running and dying. The data setters belong
 * before Init, whose start-up routine begins the first wander.
 */
#include "animals/GroundAniBase.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "animals/MyBloodUI.h"
#include "animals/ViewWindow.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace game {

using namespace platform;

namespace {
// A trigger that never starts a transition would stall the feeder for good; after this many
// physics steps (4 s) it gives up on that trigger.
constexpr int kMaxTriggerWaitSteps = 200;
}  // namespace

// ---- data ---------------------------------------------------------------------------------

void GroundAniBase::SetEnemyData(int score, int fleeHp, int atkHp, int maxHp, int id, bool small,
                                 float scale) {
    _score = score;
    _fleeHp = fleeHp;
    _atkHp = atkHp;
    _maxHp = maxHp;
    _id = id;
    isSmall = small;
    bodyscale = scale;
    // Comes after _maxHp is set, because the health bar shows value divided by _maxHp.
    SetCurrentHp(maxHp);
}

void GroundAniBase::SetPosData(float minL, float maxL, Vector3 playerPos, float playerYRotation, int range,
                               int maxMove, int minMove) {
    // WanderStep builds its view window from these bounds, and PlayerPos is also the goal of a
    // charge and the point a flight leads away from. They must be in place before StartUp reaches
    // its first OnReachPoint.
    minLength = minL;
    maxLength = maxL;
    PlayerPos = playerPos;
    PlayerYRotation = playerYRotation;
    angleRange = static_cast<float>(range);
    maxMoveLength = static_cast<float>(maxMove);
    minMoveLength = static_cast<float>(minMove);
}

void GroundAniBase::SetCurrentHp(int value) {
    _currentHp = value;
    // The bar takes a fraction, so 30 of 120 shows as 0.25; a maximum of zero shows an empty bar
    // instead of dividing by zero.
    if (MyBloodUI* ui = bloodUI.get())
        ui->SetBlood(_maxHp != 0 ? static_cast<float>(value) / static_cast<float>(_maxHp) : 0.f);
}

const MyEnemyData* GroundAniBase::Row() const { return MyData::GetEnemyDataByID(_id); }
std::string GroundAniBase::chineseName() const { return Row() ? Row()->chineseName : std::string(); }
std::string GroundAniBase::englishName() const { return Row() ? Row()->englishName : std::string(); }
std::string GroundAniBase::describe() const { return Row() ? Row()->describe : std::string(); }
bool GroundAniBase::isbird() const { return Row() && Row()->bird; }
std::string GroundAniBase::prefabName() const { return Row() ? Row()->name : std::string(); }

int GroundAniBase::money() const {
    const int m = Row() ? Row()->money : 0;
    return isSmall ? static_cast<int>(bodyscale * static_cast<float>(m)) : m;
}

std::string GroundAniBase::GetInfo() {
    std::string name = englishName();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. A small animal named deer worth 20 gives DEER,
    // the little mark, a line break and 20.
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + (isSmall ? "  (little)\n" : "\n") + std::to_string(money());
}

NavMeshAgent* GroundAniBase::agent() const {
    // Looked up on first use and kept in a Ref, so an empty Ref leads to a new lookup on the next
    // call. Callers must handle null.
    if (!agent_) agent_ = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
    return agent_.get();
}
Animator* GroundAniBase::animator() const {
    if (!animator_) animator_ = Ref<Animator>(GetComponent<Animator>());
    return animator_.get();
}

// ---- lifecycle ----------------------------------------------------------------------------

void GroundAniBase::Init(Vector3 groundPos, std::function<void()> onAttack, FleeArea flee,
                         std::function<void(int)> onDeath) {
    act = true;
    attackEvent = std::move(onAttack);
    fleeArea = std::move(flee);
    deathEvent = std::move(onDeath);
    transform().SetPosition(groundPos);
    if (NavMeshAgent* a = agent()) {
        a->SetEnabled(false);
        a->angularSpeed = 1000.f;
        a->acceleration = 1000.f;
        a->stoppingDistance = 2.f;
        a->speed = 0.f;
    }
    // The routine waits more than half a second before it calls OnReachPoint, so the state set
    // below is already wander when it is read there.
    StartRoutine(StartUp());
    holdrunmessage = false;
    _state = AnimalState::wander;
    SetAnimatorSpeeds();
    if (MyBloodUI* ui = bloodUI.get()) ui->Hide();
}

Routine GroundAniBase::StartUp() {
    co_await WaitForEndOfFrame{};
    co_await WaitForFixedUpdate{};
    // The agent was switched off in Init and comes back only after a frame end and a physics step,
    // once the new position is in place. Destinations requested before this are refused by
    // SetDestination.
    if (NavMeshAgent* a = agent()) a->SetEnabled(true);
    co_await WaitForSeconds(0.5f);
    OnReachPoint();
}

void GroundAniBase::OnEnable() {
    SetAnimatorSpeeds();
    // The handle is kept so that OnDisable can stop the feeder; otherwise each disable and enable
    // could leave another one running on the same queue.
    MoveOnTriggerCR = StartRoutine(MoveOnTrigger());
}

void GroundAniBase::OnDisable() { StopRoutineIf(MoveOnTriggerCR); }

// A charge that was announced with runtoattack is called off here if the animal disappears before
// it attacks or flees.
void GroundAniBase::OnDestroy() { CancelRunMessage(); }

void GroundAniBase::DisableSelf() {
    act = false;
    if (auto* c = GetComponent<CapsuleCollider>()) c->SetEnabled(false);
    if (auto* s = GetComponent<SphereCollider>()) s->SetEnabled(false);
}

void GroundAniBase::DisableColliders(bool childrenToo) {
    if (auto* c = GetComponent<CapsuleCollider>()) c->SetEnabled(false);
    if (auto* s = GetComponent<SphereCollider>()) s->SetEnabled(false);
    if (!childrenToo) return;
    // The head and the hit shapes on the bones (torso, neck).
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
}

void GroundAniBase::SetAnimatorSpeeds() {
    if (Animator* an = animator()) {
        an->SetFloat("walkspeed", wanderAniSpeedRatio * wanderSpeed);
        an->SetFloat("runspeed", fleeAniSpeedRatio * fleeSpeed);
    }
}

void GroundAniBase::ShowUI() {
    if (MyBloodUI* ui = bloodUI.get()) ui->Show();
}
void GroundAniBase::CloseUI() {
    if (MyBloodUI* ui = bloodUI.get()) ui->Hide();
}

// ---- messages and sounds --------------------------------------------------------------------

void GroundAniBase::SendMessage(const std::string& message, Transform* obj, float secendobj) {
    GameManager::Instance().SendMyMessage(message, obj, secendobj);
    if (managerMessage) managerMessage(message, obj, secendobj);
}

void GroundAniBase::CancelRunMessage() {
    // The flag pairs the messages: the cancel goes out only if RunToAttack has announced a charge,
    // and only once for it.
    if (!holdrunmessage) return;
    holdrunmessage = false;
    SendMessage("cancelruntoattack", nullptr, 0.f);
}

void GroundAniBase::PlayOther(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* src = otherAudio.get();
    // Roar, hit, attack and death sounds share this one source, so a new clip cuts off the one
    // playing. With no clip the current sound is left alone.
    if (!clip || !src) return;
    src->Stop();
    src->SetClip(clip);
    src->Play();
}

void GroundAniBase::StopRoutineIf(RoutineHandle& h) {
    if (h) StopRoutine(h);
    // Clearing the handle keeps a later call from stopping a routine that was already stopped.
    h = {};
}

void GroundAniBase::SetAgentSpeed(float v) {
    if (NavMeshAgent* a = agent()) a->speed = v;
}

// ---- state changes --------------------------------------------------------------------------

bool GroundAniBase::ChangeState(AnimalState s) {
    StopRoutineIf(WaitToRandomRoarCR);
    StopRoutineIf(WaitToWanderCR);
    if (stopstate) return false;
    NavMeshAgent* a = agent();
    if (a) a->avoidancePriority = 50;
    switch (s) {
        case AnimalState::wander:
            _state = AnimalState::wander;
            return Walk();
        case AnimalState::flee:
            _state = AnimalState::flee;
            return Flee();
        case AnimalState::runtoattack:
            // The state is not set here: RunToAttack sets it only once the destination has been
            // accepted, and otherwise falls back to still.
            return RunToAttack();
        case AnimalState::attacking:
            stopstate = true;
            _state = AnimalState::attacking;
            Attack();
            // Switched off after Attack, because StopNav inside it can only cancel the path while
            // the agent is enabled. The die case keeps the same order.
            if (a) a->SetEnabled(false);
            return true;
        case AnimalState::die:
            stopstate = true;
            _state = AnimalState::die;
            StopNav();
            if (a) a->SetEnabled(false);
            Death();
            return true;
        case AnimalState::still:
            SetTrigger("idel");
            StopNav();
            _state = AnimalState::still;
            if (a) a->avoidancePriority = 0;
            return true;
        case AnimalState::run:
            _state = AnimalState::run;
            return Run();
        case AnimalState::attacked:
            _state = AnimalState::attacked;
            // Without a hit animation the trigger must stay out of the queue, since the feeder
            // would wait for a Pause event until its step limit ran out.
            if (!notHaveHitedAni) SetTrigger("attacked");
            PlayOther(hitedSound);
            return true;
    }
    return false;
}

// ---- moving -------------------------------------------------------------------------------

bool GroundAniBase::SetDestination(const Vector3& pos) {
    // Set even when the request is refused below. Callers that get false go to still, where
    // StopNav clears it again. The list poss keeps the requested goals for the log line in
    // OnReachPoint.
    searching = true;
    poss.push_back(pos);
    NavMeshAgent* a = agent();
    // A switched-off agent takes no destination.
    if (!a || !a->enabled()) return false;
    return a->SetDestination(pos);
}

void GroundAniBase::StopNav() {
    searching = false;
    NavMeshAgent* a = agent();
    // Making its own position the destination ends the path without disabling the agent.
    if (a && a->enabled()) a->SetDestination(transform().position());
}

void GroundAniBase::Update() {
    NavMeshAgent* a = agent();
    // An arrival counts only while searching is set and the path has been computed. The flag is
    // cleared before OnReachPoint, so each destination reports once, and OnReachPoint may set it
    // again by choosing a new goal.
    if (a && a->enabled() && a->isOnNavMesh() && searching && !a->pathPending() &&
        a->remainingDistance() < a->stoppingDistance) {
        searching = false;
        StopNav();
        try {
            OnReachPoint();
        } catch (const std::exception& e) {
            platform::Log::Error(std::string("OnReachPoint on ") + gameObject()->name + ": " + e.what());
        }
    }
    if (Animator* an = animator()) {
        const std::string clip = an->GetCurrentClipName(0);
        // While a run clip is current this is written every frame, so it replaces the speed that
        // MoveOnTrigger last set.
        if (clip == "Run" || clip == "run" || clip == "Tarsus") SetAgentSpeed(bodyscale * fleeSpeed);
    }
}

void GroundAniBase::TurnAround() { transform().Rotate(Vector3(0.f, 180.f, 0.f)); }

// Picks the next wander goal and sends the agent there. The hitRange left by the previous step
// decides whether the animal first turns round, and the result of this step is stored for the next
// one. On failure the state is already still when false is returned, so callers must not queue a
// walk or run trigger.
bool GroundAniBase::WanderStep() {
    if (hitRange) TurnAround();
    const ViewWindowInput in = ViewWindowInput::For(*gameObject(), PlayerPos, minLength, maxLength,
                                                    PlayerYRotation, angleMovein, angleRange);
    ViewWindowResult r;
    const Vector3 target = ViewWindow::GroundTarget(in, minMoveLength, maxMoveLength, false, agent(), &r);
    hitRange = r.hitRange;
    inrange = r.inrange;
    if (!SetDestination(target)) {
        ChangeState(AnimalState::still);
        platform::Log::Error("wander destination set false");
        return false;
    }
    return true;
}

void GroundAniBase::RestartRoar() {
    StopRoutineIf(WaitToRandomRoarCR);
    WaitToRandomRoarCR = StartRoutine(WaitToRandomRoar());
}

bool GroundAniBase::Walk() {
    NavMeshAgent* a = agent();
    if (!a || !a->enabled()) return false;
    if (!WanderStep()) return false;
    SetTrigger("walk");
    RestartRoar();
    return true;
}

bool GroundAniBase::Run() {
    if (!WanderStep()) return false;
    SetTrigger("run");
    RestartRoar();
    return true;
}

// Begins the next stretch of wandering after an arrival. An animal without an idle animation walks
// on at once; the others stand still and let WaitToWander start the walk 3 to 8 seconds later. If
// no walk can begin, the early returns also skip the roar timer.
void GroundAniBase::Wander() {
    _state = AnimalState::wander;
    NavMeshAgent* a = agent();
    if (notHaveIdleAni) {
        if (a) a->avoidancePriority = 50;
        if (!a || !a->enabled()) return;
        if (!WanderStep()) return;
        SetTrigger("walk");
        StopRoutineIf(WaitToRandomRoarCR);
    } else {
        SetTrigger("idel");
        StopNav();
        if (a) a->avoidancePriority = 0;
        StopRoutineIf(WaitToRandomRoarCR);
        StopRoutineIf(WaitToWanderCR);
        WaitToWanderCR = StartRoutine(WaitToWander());
    }
    WaitToRandomRoarCR = StartRoutine(WaitToRandomRoar());
}

Routine GroundAniBase::WaitToWander() {
    co_await WaitForSeconds(Random::Range(3.f, 8.f));
    if (hitRange) TurnAround();
    // A roar still waiting is dropped when the pause ends: with a roar due at 3.8 s and a pause of
    // 3.2 s, none is heard.
    StopRoutineIf(WaitToRandomRoarCR);
    if (_state != AnimalState::wander) co_return;
    // The handle names this routine; clear it first so a state change inside does not stop us.
    WaitToWanderCR = {};
    if (WanderStep()) SetTrigger("walk");
}

Routine GroundAniBase::WaitToRandomRoar() {
    co_await WaitForSeconds(Random::Range(2.f, 4.f));
    // Cleared first because the routine is about to end and the handle would otherwise name a
    // finished one. It does not repeat itself; Walk, Run and Wander start the next wait.
    WaitToRandomRoarCR = {};
    if (_state == AnimalState::wander && Random::Range(0, 4) == 0 && randomRoar) PlayOther(randomRoar);
}

void GroundAniBase::OnReachPoint() {
    attracked = false;
    if (_state == AnimalState::attacking) platform::Log::Error("attacking  state cant reach here");
    if (_state == AnimalState::attacked) platform::Log::Error("attacked state cant reach here");
    if (_state == AnimalState::die) platform::Log::Error("die state cant reach here");
    if (_state == AnimalState::runtoattack) {
        NavMeshAgent* a = agent();
        if (!act && a && a->destination() == PlayerPos) {
            ChangeState(AnimalState::still);
        } else {
            std::ostringstream line;
            line << (a ? a->remainingDistance() : 0.f) << " __ " << (a ? a->stoppingDistance : 0.f)
                 << "  playerpos: " << PlayerPos.x << "," << PlayerPos.y << "," << PlayerPos.z
                 << "  animalpos: " << transform().position().x << "," << transform().position().y << ","
                 << transform().position().z << "   targetpos: ";
            for (const auto& p : poss) line << "(" << p.x << "," << p.y << "," << p.z << ")";
            platform::Log::Info(line.str());
            ChangeState(AnimalState::attacking);
        }
    }
    if (_state == AnimalState::wander || _state == AnimalState::still || _state == AnimalState::run) Wander();
    // Tested after the line above because this changes the state to run. In the opposite order an
    // animal that had just finished fleeing would drop straight into Wander.
    if (_state == AnimalState::flee) ChangeState(AnimalState::run);
}

bool GroundAniBase::Flee() {
    CancelRunMessage();
    NavMeshAgent* a = agent();
    if (a) a->stoppingDistance = 2.f;
    Transform& t = transform();
    const Vector3 me = t.position();
    // Face the player on the level, then turn away.
    t.LookAt(Vector3(PlayerPos.x, me.y, PlayerPos.z));
    Vector3 e = t.localEulerAngles();
    t.SetLocalEulerAngles(Vector3(e.x, e.y + 180.f, e.z));

    Vector3 u = me - PlayerPos;
    u.y = 0.f;
    u = Normalized(u);
    // Without a ground rectangle the goal stays the animal's own position, so Update soon sees an
    // arrival and the flight becomes a run.
    Vector3 dest = me;
    if (Transform* ground = fleeArea.ground.get()) {
        const Vector3 g = ground->position();
        const float sw = static_cast<float>(fleeArea.sw), sh = static_cast<float>(fleeArea.sh);
        auto outside = [&](const Vector3& v) {
            return v.x < g.x - sw || v.x > g.x + sw || v.z < g.z - sh || v.z > g.z + sh;
        };
        // Step outwards 2 units at a time; the last sample inside the rectangle is the goal. A
        // zero direction (animal on the player) or a huge rectangle ends after a bounded walk.
        if (u != Vector3(0.f)) {
            for (int n = 1; n <= 100000; ++n) {
                const Vector3 v = me + u * 2.f * static_cast<float>(n);
                if (outside(v)) {
                    // For an animal at the centre heading along x with sw 15, the eighth sample
                    // lies at 16 and is outside, so the goal is 14. If even the first sample is
                    // outside, the goal is where the animal stands.
                    dest = v - u * 2.f;
                    break;
                }
            }
        }
    }
    if (SetDestination(dest)) {
        SetTrigger("run");
        return true;
    }
    ChangeState(AnimalState::still);
    platform::Log::Error("flee destination set false");
    return false;
}

bool GroundAniBase::RunToAttack() {
    Transform& t = transform();
    t.LookAt(Vector3(PlayerPos.x, t.position().y, PlayerPos.z));
    if (!SetDestination(PlayerPos)) {
        ChangeState(AnimalState::still);
        platform::Log::Error("run to attack set destination false");
        return false;
    }
    SetTrigger("run");
    _state = AnimalState::runtoattack;
    // Announces a charge once, even if the animal is sent to attack again while already charging.
    // CancelRunMessage resets the flag.
    if (!holdrunmessage) {
        holdrunmessage = true;
        SendMessage("runtoattack", nullptr, 0.f);
    }
    // The charge counts as arrived within 5 units of the player, so the attack starts from there;
    // Flee sets the distance back to 2.
    if (NavMeshAgent* a = agent()) a->stoppingDistance = 5.f;
    return true;
}

void GroundAniBase::Attack() {
    CancelRunMessage();
    PlayOther(attackSound);
    if (!notHaveAttackAni) SetTrigger("attack");
    // With the head and bone shapes off as well, the attacking animal can no longer be touched;
    // Attacked also ignores hits in this state.
    DisableColliders(true);
    StopNav();
    platform::Log::Info("log act attacked : " + gameObject()->name + "    " +
                        std::to_string(transform().GetSiblingIndex()));
    StartRoutine(AttackIE());
}

Routine GroundAniBase::AttackIE() {
    if (notHaveAttackAni) {
        SendMessage("attack", &transform(), 0.2f);
        co_await WaitForSeconds(0.2f);
        if (attackEvent) attackEvent();
        co_return;
    }
    co_await WaitForEndOfFrame{};
    co_await WaitForFixedUpdate{};
    Animator* an = animator();
    // The message carries the length of the current animation state. It is read again after two
    // more frame ends, because the animator may have moved to another state or be gone. With no
    // animator the length is 0 and attackEvent still runs.
    SendMessage("attack", &transform(), an ? an->GetCurrentAnimatorStateInfo(0).length : 0.f);
    co_await WaitForEndOfFrame{};
    co_await WaitForEndOfFrame{};
    an = animator();
    co_await WaitForSeconds(an ? an->GetCurrentAnimatorStateInfo(0).length : 0.f);
    if (attackEvent) attackEvent();
}

// ---- hits ---------------------------------------------------------------------------------

// Percent of full health. Multiplying first keeps whole results exact (60 % of 100 is 60, not
// 60.0000024), so a health exactly on a threshold falls on the side the rule names.
float GroundAniBase::Threshold(int percent) const {
    return static_cast<float>(percent) * static_cast<float>(_maxHp) / 100.f;
}

void GroundAniBase::Attacked(int power) {
    if (_state == AnimalState::attacking || _state == AnimalState::die) return;
    // Health drops at once, but the reaction waits for AttackedIE. Hits of 30 and 40 within 0.2 s
    // on 100 health leave 30 and cause one reaction; health may be negative until the routine
    // clamps it.
    SetCurrentHp(CurrentHp() - power);
    if (!startAttackedIE) {
        startAttackedIE = true;
        StartRoutine(AttackedIE());
    }
}

Routine GroundAniBase::AttackedIE() {
    co_await WaitForSeconds(0.2f);  // hits within this window add up into one reaction
    if (_currentHp < 0) SetCurrentHp(0);
    const float h = static_cast<float>(_currentHp);
    if (_currentHp == 0) {
        ChangeState(AnimalState::die);
    } else {
        // Queues the hit animation before the next movement, so the feeder plays the two in that
        // order.
        ChangeState(AnimalState::attacked);
        const float F = Threshold(_fleeHp), A = Threshold(_atkHp);
        // The lower threshold is tested first. With 200 maximum health, flee at 60 and attack at
        // 30 percent, the limits are 120 and 60: 50 health charges, 100 flees and 120 runs. With
        // the percentages swapped, 50 flees and 100 charges.
        AnimalState next;
        if (_atkHp < _fleeHp)
            next = h <= A ? AnimalState::runtoattack : (h < F ? AnimalState::flee : AnimalState::run);
        else
            next = h <= F ? AnimalState::flee : (h < A ? AnimalState::runtoattack : AnimalState::run);
        ChangeState(next);
    }
    startAttackedIE = false;
}

void GroundAniBase::EnemyFlee() {
    if (_state != AnimalState::wander) return;
    const float h = static_cast<float>(_currentHp);
    const float F = Threshold(_fleeHp), A = Threshold(_atkHp);
    // Uses the same limits as AttackedIE, but a startled animal does not charge; it runs instead.
    // With 100 maximum health, flee at 60 and attack at 30 percent, 50 health flees, while 20 and
    // 60 run.
    bool flee;
    if (_atkHp >= _fleeHp)
        flee = h <= F;
    else
        flee = A < h && h < F;
    ChangeState(flee ? AnimalState::flee : AnimalState::run);
}

void GroundAniBase::EnemyRunAttack() {
    if (_state != AnimalState::wander) return;
    ChangeState(AnimalState::runtoattack);
}

// ---- death --------------------------------------------------------------------------------

void GroundAniBase::Death() {
    CancelRunMessage();
    DisableColliders(true);
    PlayOther(deathSound);
    const int rowMoney = Row() ? Row()->money : 0;
    const int reward = isSmall ? static_cast<int>(static_cast<float>(rowMoney) * 0.5f) : rowMoney;
    GameManager& gm = GameManager::Instance();
    // The same reward goes to the score and to deathEvent, so the two stay in step.
    gm.SetNowScore(gm.NowScore() + reward);
    if (deathEvent) deathEvent(reward);
    SetTrigger("die");
    StartRoutine(SinkIE());
}

Routine GroundAniBase::SinkIE() {
    co_await WaitForSeconds(1.f);
    CloseUI();
    Animator* an = animator();
    co_await WaitForSeconds(an ? an->GetCurrentAnimatorStateInfo(0).length : 0.f);
    Transform* t = &transform();
    // Read after the waits, so the body sinks 3 units from where it lies then: from 1.5 down to
    // -1.5 over 4 seconds.
    const float endY = t->position().y - 3.f;
    Ref<Transform> ref(t);
    // The tween runs on after this routine has ended, so its callbacks hold a Ref and do nothing
    // once the transform is gone. Only the height is written; x and z are taken fresh each time.
    Tweens::To([ref] { return ref ? ref->position().y : 0.f; },
               [ref](float y) {
                   if (!ref) return;
                   Vector3 p = ref->position();
                   ref->SetPosition(Vector3(p.x, y, p.z));
               },
               endY, 4.f)
        ->SetLink(gameObject());
}

// ---- animation triggers -------------------------------------------------------------------

void GroundAniBase::SetTrigger(const std::string& t) {
    // Queued for MoveOnTrigger, so the animation may start later, while the footsteps change now.
    // Walk and run loop the same clip, run at double pitch, and other triggers silence it.
    Triggers.push_back(t);
    AudioSource* steps = footStepAudio.get();
    if (!steps) return;
    if ((t == "walk" || t == "run") && footStepSound) {
        steps->SetClip(footStepSound);
        steps->SetPitch(t == "walk" ? 1.f : 2.f);
        steps->SetLoop(true);
        steps->Play();
    } else if (t != "walk" && t != "run") {
        steps->Stop();
    }
}

// Feeds queued triggers to the animator for as long as the component is enabled. A new one is
// taken only when no transition is running and no Pause is in force; otherwise the speed follows
// the running transition. Every path through the loop must reach a co_await, or the frame would
// never end. The animator is fetched again after waits because it may have gone in the meantime.
Routine GroundAniBase::MoveOnTrigger() {
    static const char* kAll[] = {"idel", "walk", "run", "die", "attack", "attacked"};
    for (;;) {
        Animator* an = animator();
        if (!an) {
            co_await WaitForFixedUpdate{};
            continue;
        }
        if (!Triggers.empty() && !inAttackAni && !an->IsInTransition(0)) {
            // The transition for the last fired trigger is over by now, so the agent gets that
            // movement's full speed before the next one begins.
            if (nowtrigger == "run")
                SetAgentSpeed(fleeSpeed * SmallFactor());
            else if (nowtrigger == "walk")
                SetAgentSpeed(wanderSpeed * SmallFactor());
            else if (nowtrigger == "idel")
                SetAgentSpeed(0.f);
            co_await WaitForEndOfFrame{};
            co_await WaitForFixedUpdate{};
            an = animator();
            if (!an) continue;
            // Clears triggers the animator has not used yet, so that an old one cannot start a
            // transition alongside the new one.
            for (const char* t : kAll) an->ResetTrigger(t);
            if (!Triggers.empty()) {
                const std::string first = Triggers.front();
                // A trigger for the state already playing is dropped, since no transition would
                // follow it. This needs the animator states to bear the same names as the
                // triggers.
                if (an->GetCurrentAnimatorStateInfo(0).IsName(first)) {
                    Triggers.erase(Triggers.begin());
                } else {
                    nowtrigger = first;
                    an->SetTrigger(first);
                    Triggers.erase(Triggers.begin());
                    Log("fire " + first);
                    for (int steps = 0; steps < kMaxTriggerWaitSteps; ++steps) {
                        co_await WaitForFixedUpdate{};
                        an = animator();
                        if (!an) break;
                        // Waits until the trigger has taken effect before the next is considered.
                        // For attacked the sign is the Pause event from the animation; for the
                        // others it is the start of a transition.
                        if (first == "attacked" ? inAttackAni : an->IsInTransition(0)) break;
                    }
                }
            }
        } else {
            if (an->IsInTransition(0)) {
                const AnimatorTransitionInfo tr = an->GetAnimatorTransitionInfo(0);
                const float tau = tr.normalizedTime;
                float from = -1.f, to = -1.f;
                if (tr.IsName("Base Layer.idel -> Base Layer.walk"))
                    from = 0.f, to = wanderSpeed;
                else if (tr.IsName("Base Layer.idel -> Base Layer.run"))
                    from = 0.f, to = fleeSpeed;
                else if (tr.IsName("Base Layer.walk -> Base Layer.run"))
                    from = wanderSpeed, to = fleeSpeed;
                else if (tr.IsName("Base Layer.run -> Base Layer.walk"))
                    from = fleeSpeed, to = wanderSpeed;
                else if (tr.IsName("Base Layer.walk -> Base Layer.idel"))
                    from = wanderSpeed, to = 0.f;
                // Blends the speed in step with the transition: from walk at 2 to run at 8, a
                // quarter of the way through gives 3.5 before SmallFactor. A transition not listed
                // leaves from at -1 and the speed unchanged.
                if (from >= 0.f) SetAgentSpeed((from + (to - from) * tau) * SmallFactor());
            }
            co_await WaitForFixedUpdate{};
        }
    }
}

void GroundAniBase::Pause() {
    platform::Log::Info("pase   " + gameObject()->name);
    // Holds back the trigger queue until Restart, so an animation that sends Pause must send
    // Restart too, or no queued trigger is fired again.
    inAttackAni = true;
    SetAgentSpeed(0.f);
}

void GroundAniBase::Restart() {
    platform::Log::Info("restart   " + gameObject()->name);
    inAttackAni = false;
    SetAgentSpeed(fleeSpeed * SmallFactor());
}

// Returns whether the event was one of the two handled here, so a caller can tell an unknown name
// from a handled one.
bool GroundAniBase::OnAnimationEvent(const std::string& function) {
    if (function == "Pause") {
        Pause();
        return true;
    }
    if (function == "Restart") {
        Restart();
        return true;
    }
    return false;
}

}  // namespace game
