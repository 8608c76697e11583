/*
 * Flies a bird along precomputed points in the horizontal plane and handles its hits, death and
 * fall. SetBirdEnemyData must come before SetBird, which places the bird and calls Init to fill
 * its health and lay a first short path. From then on Update calls Fly, which turns elapsed time
 * into a number of points, and a finished path leads to a new target from the view window. The
 * path is the inclusive range leftindex to rightindex of toMovePoint, with -1 meaning none. Death
 * stops the flight and hands the bird over to tweens and timed routines.
 */
#include "animals/BirdBase.h"

#include <cctype>
#include <cmath>

#include "animals/MyBloodUI.h"
#include "animals/MyTools.h"
#include "animals/ViewWindow.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace game {

using namespace platform;

void BirdBase::SetBirdEnemyData(int score, int fleeHp, int atkHp, int maxHp, int id) {
    _score = score;
    _fleeHp = fleeHp;
    _atkHp = atkHp;
    _maxHp = maxHp;
    _id = id;
}

// Places the bird in a sector around the player's facing, between minL and maxL from the centre
// and height above it. A bearing of 90 degrees with r = 30 gives centre + (30, height, 0). The
// fields are stored first because Init reads PlayerYRotation.
void BirdBase::SetBird(float minL, float maxL, Vector3 centre, float height, float range, float minFly,
                       float maxFly, float playerYRotation) {
    minLength = minL;
    maxLength = maxL;
    centerPos = centre;
    angleRange = range;
    minflyLength = minFly;
    maxflyLength = maxFly;
    PlayerYRotation = playerYRotation;
    const float r = Random::Range(minL, maxL);
    const float theta = (playerYRotation + static_cast<float>(Random::Range(-40, 40))) * Mathf::Deg2Rad;
    transform().SetPosition(centre + Vec3::up * height + Vector3(std::sin(theta), 0.f, std::cos(theta)) * r);
    Init();
}

void BirdBase::Init() {
    SetCurrentHp(_maxHp);
    moveOnPoints = true;
    if (Animator* an = animator()) an->Play("fly");
    const float yaw = (PlayerYRotation + static_cast<float>(Random::Range(-48, 48))) * Mathf::Deg2Rad;
    const Vector3 p = transform().position();
    try {
        // The first target is just one unit away. When that path runs out, Fly picks a proper
        // wander target.
        AddNextWanderPoint(p + Vector3(std::sin(yaw), 0.f, std::cos(yaw)), true);
    } catch (const std::exception& e) {
        DropPath(e);
    }
    SetCurrentflyspeed(wanderSpeed);
    _state = AnimalState::wander;
    CloseUI();
}

Animator* BirdBase::animator() const { return GetComponent<Animator>(); }

// Looked up on each call and null when the id has no row; the getters below then fall back to
// empty text, false or 0.
const MyEnemyData* BirdBase::Row() const { return MyData::GetEnemyDataByID(_id); }
std::string BirdBase::chineseName() const { return Row() ? Row()->chineseName : std::string(); }
std::string BirdBase::englishName() const { return Row() ? Row()->englishName : std::string(); }
std::string BirdBase::describe() const { return Row() ? Row()->describe : std::string(); }
bool BirdBase::isbird() const { return Row() && Row()->bird; }
std::string BirdBase::prefabName() const { return Row() ? Row()->name : std::string(); }
int BirdBase::money() const { return Row() ? Row()->money : 0; }

std::string BirdBase::GetInfo() {
    std::string name = englishName();
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + "\n" + std::to_string(money());
}

void BirdBase::SetCurrentHp(int value) {
    _currentHp = value;
    // The bar takes a fraction: 30 of 120 gives 0.25. A maximum of 0 shows an empty bar instead of
    // dividing by zero.
    if (MyBloodUI* ui = bloodUI.get())
        ui->SetBlood(_maxHp != 0 ? static_cast<float>(value) / static_cast<float>(_maxHp) : 0.f);
}

void BirdBase::SetCurrentflyspeed(float v) {
    _currentflyspeed = v;
    // The wing animation's speed follows the flight speed, so change the speed through this
    // setter.
    if (Animator* an = animator()) an->SetFloat("flyspeed", flyspeedwithflyanispeed * v);
}

void BirdBase::ShowUI() {
    if (MyBloodUI* ui = bloodUI.get()) ui->Show();
}
void BirdBase::CloseUI() {
    if (MyBloodUI* ui = bloodUI.get()) ui->Hide();
}

void BirdBase::FireTrigger(const std::string& t) {
    if (Animator* an = animator()) an->SetTrigger(t);
}

void BirdBase::PlaySound(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* src = GetComponent<AudioSource>();
    if (!clip || !src) return;
    src->Stop();
    src->SetClip(clip);
    src->Play();
}

// ---- paths --------------------------------------------------------------------------------

void BirdBase::AddNextWanderPoint(Vector3 point, bool equation) {
    const Vector3 p = transform().position();
    const Vector2 s(p.x, p.z);
    const Vector2 target(point.x, point.z);
    // Cleared before the points are computed, so an exception or an empty result leaves no path
    // rather than old indices over new points.
    leftindex = rightindex = -1;
    const int n = equation
                      ? MyTools::AddPointByQuadradicEquation(s, every_tinystep_dir, target, mpf, toMovePoint)
                      : MyTools::AddPointByStraightLine(s, target, mpf, toMovePoint);
    if (n <= 0) return;
    leftindex = 0;
    rightindex = n - 1;
}

void BirdBase::ResetWanderPoint(Vector3 point, bool equation) { AddNextWanderPoint(point, equation); }

void BirdBase::NewWanderTarget() {
    const ViewWindowInput in = ViewWindowInput::For(*gameObject(), centerPos, minLength, maxLength,
                                                    PlayerYRotation, angleMovein, angleRange);
    ViewWindowResult r;
    const Vector3 target = ViewWindow::Bird(in, minflyLength, maxflyLength, in.position.y, &r);
    hitRange = r.hitRange;
    inrange = r.inrange;
    AddNextWanderPoint(target, true);
}

void BirdBase::DropPath(const std::exception& e) {
    Log::Error(std::string("bird ") + gameObject()->name + ": " + e.what());
    // With no path, the next MoveOnPoints call reports the end and Fly tries another target.
    leftindex = rightindex = -1;
}

void BirdBase::TryNewWanderTarget() {
    try {
        NewWanderTarget();
    } catch (const std::exception& e) {
        DropPath(e);
    }
}

// Moves k points along the path and returns true once it is used up. With ten points (0 to 9) and
// k = 4, the bird lands on points 3 and 7, then on 9, because only two are left, and the path
// ends. Height is kept throughout.
bool BirdBase::MoveOnPoints(int k) {
    if (leftindex < 0 || rightindex < 0 || k <= 0) {
        leftindex = rightindex = -1;
        return true;
    }
    Transform& t = transform();
    const Vector3 p = t.position();
    const Vector2 s(p.x, p.z);
    const int left = rightindex - leftindex + 1;
    const int last = left >= k ? leftindex + k - 1 : rightindex;
    // Must be computed before the move, from the old position. It sets the heading below and is
    // also the starting direction for the next curved path.
    every_tinystep_dir = toMovePoint[static_cast<size_t>(leftindex)] - s;
    const Vector2 to = toMovePoint[static_cast<size_t>(last)];
    postemp = Vector3(to.x, p.y, to.y);
    t.SetPosition(postemp);
    // A zero step has no bearing, so the old heading stays.
    if (glm::length(every_tinystep_dir) > 0.f) {
        const Vector3 e = t.eulerAngles();
        t.SetEulerAngles(Vector3(e.x, MyTools::Bearing(every_tinystep_dir), e.z));
    }
    if (left >= k) leftindex += k;
    if (left <= k) {  // the last point was reached
        leftindex = rightindex = -1;
        return true;
    }
    return false;
}

void BirdBase::Update() { Fly(Time::deltaTime()); }

// Time builds up until the distance covers at least one point spacing, 1/mpf. With mpf 200, speed
// 4 and a 1/60 s frame, d is 0.0667, so k is 13; the remaining 0.0017 units carry over as about
// 0.0004 s.
void BirdBase::Fly(float dt) {
    if (!moveOnPoints) {
        timetolastmove = 0.f;
        return;
    }
    timetolastmove += dt;
    const float d = timetolastmove * _currentflyspeed;
    if (d < 1.f / static_cast<float>(mpf)) return;
    const int k = static_cast<int>(d * static_cast<float>(mpf));
    try {
        if (MoveOnPoints(k)) {
            if (Random::Range(0, 3) == 0 && randomRoar) PlaySound(randomRoar);
            // hitRange still belongs to the path just finished. The turn comes before the new
            // target because that choice takes its input from this object.
            if (hitRange) transform().Rotate(Vector3(0.f, 180.f, 0.f));
            NewWanderTarget();
        }
    } catch (const std::exception& e) {
        // Ends this frame's flight; the next frame finds no path and picks a new target.
        DropPath(e);
        return;
    }
    // The carried-over distance uses the default 200 points per unit, as the flight always has.
    timetolastmove = _currentflyspeed != 0.f ? (d - static_cast<float>(k) / 200.f) / _currentflyspeed : 0.f;
}

// ---- hits and death -------------------------------------------------------------------------

void BirdBase::Attacked(int power) {
    if (_state == AnimalState::die) return;
    FireTrigger("hited");
    // Clamped so that overkill ends at exactly 0, which the death test below relies on: 30 health
    // minus 50 gives 0.
    SetCurrentHp(std::max(0, CurrentHp() - power));
    if (CurrentHp() == 0) {
        Death();
    } else {
        PlaySound(hitedSound);
        FireTrigger("backtofly");
        TryNewWanderTarget();
    }
    SetCurrentflyspeed(fleeSpeed);
}

// Fleeing is a fresh wander path at fleeSpeed; _state is left as it is.
void BirdBase::EnemyFlee() {
    if (_state == AnimalState::die) return;
    FireTrigger("backtofly");
    TryNewWanderTarget();
    SetCurrentflyspeed(fleeSpeed);
}

void BirdBase::Death() {
    if (_state == AnimalState::die) return;
    // Set before the reward and the event, so that a further hit or a call back into Death returns
    // early and pays nothing twice.
    _state = AnimalState::die;
    // Switched off before the downward ray, which starts at the bird's own position.
    if (auto* s = GetComponent<SphereCollider>()) s->SetEnabled(false);
    const int reward = money();
    GameManager& gm = GameManager::Instance();
    gm.SetNowScore(gm.NowScore() + reward);
    if (deathEvent) deathEvent(reward);
    PlaySound(deathSound);
    moveOnPoints = false;
    leftindex = rightindex = -1;
    FireTrigger("fall");

    RaycastHit hit;  // a miss leaves the empty point: the bird falls towards height 0
    const Vector3 from = transform().position();
    Physics::Raycast(from, Vec3::down, hit);
    StartRoutine(HideBarLater());
    // The fall runs at 2.5 units per second: 10 units above the ground take 4 seconds.
    const float seconds = Distance(from, hit.point) / 2.5f;
    // The tween's callbacks run in later frames, so they hold Refs and test them in case the
    // object is gone.
    Ref<Transform> ref(&transform());
    Ref<BirdBase> self(this);
    auto getY = [ref] { return ref ? ref->position().y : 0.f; };
    auto setY = [ref](float y) {
        if (!ref) return;
        // Reads x and z afresh so that the tween changes the height alone.
        const Vector3 p = ref->position();
        ref->SetPosition(Vector3(p.x, y, p.z));
    };
    Tweens::To(getY, setY, hit.point.y, seconds)->SetLink(gameObject()).OnComplete([self] {
        if (!self) return;
        self->CloseUI();
        self->FireTrigger("grounddeath");
        self->StartRoutine(self->LieAndSink());
    });
}

// Hides the bar a second after death. A fall of less than 2.5 units lands sooner, and the landing
// callback then closes it first.
Routine BirdBase::HideBarLater() {
    co_await WaitForSeconds(1.f);
    CloseUI();
}

Routine BirdBase::LieAndSink() {
    co_await WaitForSeconds(3.f);
    Ref<Transform> ref(&transform());
    // Read after the wait, so the sinking starts from where the body lies: from height 12 it goes
    // to 9 over 4 seconds.
    const float endY = transform().position().y - 3.f;
    Tweens::To([ref] { return ref ? ref->position().y : 0.f; },
               [ref](float y) {
                   if (!ref) return;
                   const Vector3 p = ref->position();
                   ref->SetPosition(Vector3(p.x, y, p.z));
               },
               endY, 4.f)
        ->SetLink(gameObject());
}

}  // namespace game
