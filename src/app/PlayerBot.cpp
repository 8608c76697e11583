#include "app/PlayerBot.h"

#include <algorithm>
#include <cmath>

namespace app {

using platform::Vector2;

namespace {
constexpr float kFrame = 1.f / 60.f;
// Degrees the view turns for a pixel of drag at sensitivity 1 (the look control's rate).
constexpr float kTurnPerPixel = 0.1f;

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

PlayerBot::PlayerBot(uint32_t seed) : PlayerBot(seed, Tuning{}) {}
PlayerBot::PlayerBot(uint32_t seed, Tuning tuning) : tuning_(tuning), random_(seed) {}

void PlayerBot::Press(Vector2 at) {
    pointer_ = at;
    held_ = true;
    out_.push_back({frame_, InputEvent::Kind::Down, at.x, at.y});
}
void PlayerBot::MoveTo(Vector2 at) {
    if (at == pointer_) return;
    pointer_ = at;
    out_.push_back({frame_, InputEvent::Kind::Move, at.x, at.y});
}
void PlayerBot::Release() {
    held_ = false;
    out_.push_back({frame_, InputEvent::Kind::Up, pointer_.x, pointer_.y});
}

Vector2 PlayerBot::Clamp(const BotView& v, Vector2 p) const {
    return {std::clamp(p.x, 1.f, static_cast<float>(v.width) - 1.f),
            std::clamp(p.y, 1.f, static_cast<float>(v.height) - 1.f)};
}

const SeenAnimal* PlayerBot::Pick(const BotView& v) const {
    const SeenAnimal* best = nullptr;
    // While aiming, the eye stays on the animal it was following.
    if (hasTarget_) {
        float nearest = 0.f;
        for (const SeenAnimal& a : v.animals) {
            const float d = Length(a.body - lastTarget_);
            if (d <= 3.f * a.radiusPx + 40.f && (!best || d < nearest)) {
                best = &a;
                nearest = d;
            }
        }
        if (best) return best;
    }
    // Otherwise the nearest-looking (biggest) animal, one on the ground before a bird.
    for (const SeenAnimal& a : v.animals)
        if (!best || (best->bird && !a.bird) || (best->bird == a.bird && a.radiusPx > best->radiusPx))
            best = &a;
    return best;
}

void PlayerBot::StartSwipe(const BotView& v) {
    const float w = static_cast<float>(v.width), h = static_cast<float>(v.height);
    Vector2 dir;
    if (hasTarget_) {
        // Towards an animal too far aside for one hold's drag.
        const Vector2 e = lastTarget_ - v.crosshair;
        dir = e / std::max(1.f, Length(e));
    } else {
        if (v.arrowsLeft != v.arrowsRight) {
            swipeSide_ = v.arrowsLeft > v.arrowsRight ? -1 : 1;
            swipesThisWay_ = 0;
        } else if (++swipesThisWay_ > 4) {
            swipeSide_ = -swipeSide_;  // nothing this way: sweep back
            swipesThisWay_ = 0;
        }
        dir = {static_cast<float>(swipeSide_), 0.f};
    }
    const float speed = tuning_.maxSpeedPx * random_.Range(0.8f, 1.f);
    swipeFrames_ = std::max(2, static_cast<int>(tuning_.swipeSeconds * 60.f));
    swipeStep_ = dir * (speed * kFrame);
    const Vector2 span = swipeStep_ * static_cast<float>(swipeFrames_);
    Press(Clamp(v, Vector2(w * 0.5f, h * 0.45f) - span * 0.5f));
    phase_ = Phase::Swipe;
}

void PlayerBot::Aim(const BotView& v) {
    ++heldFrames_;
    const SeenAnimal* a = Pick(v);
    if (!a) {
        ++lostFrames_;
        if (v.raise < 0.8f) {
            // Not up yet: letting go lowers the weapon without a shot.
            Release();
            hasTarget_ = false;
            phase_ = Phase::Idle;
            Wait(Reaction());
            return;
        }
        // Up with nothing in the lens: keep holding and drag towards where the arrows point
        // (a finger resting at the side keeps the view turning), or let go after a long while.
        if (lostFrames_ > 8 * 60) {
            Release();
            hasTarget_ = false;
            phase_ = Phase::AfterShot;
            Wait(Reaction());
            return;
        }
        const float side = v.arrowsLeft > v.arrowsRight ? -1.f : v.arrowsRight > v.arrowsLeft ? 1.f : 0.f;
        if (side != 0.f) MoveTo(Clamp(v, pointer_ + Vector2(side * tuning_.maxSpeedPx * 0.5f * kFrame, 0.f)));
        lastFov_ = v.fov;
        return;
    }
    lostFrames_ = 0;
    const Vector2 point = (a->head ? *a->head : a->body) + aimError_;
    lastTarget_ = a->body;
    hasTarget_ = true;
    const Vector2 e = point - v.crosshair;
    // Pixels of drag that turn the view by the angle between the cross-hair and the aim point.
    const float degPerPx = v.fov / static_cast<float>(std::max(1, v.height));
    const Vector2 need = e * (degPerPx / (kTurnPerPixel * std::max(0.1f, v.sensitivity)));
    Vector2 vel = need / tuning_.closeInSeconds;
    const float speed = Length(vel);
    if (speed > tuning_.maxSpeedPx) vel *= tuning_.maxSpeedPx / speed;
    MoveTo(Clamp(v, pointer_ + vel * kFrame));

    float tol = std::clamp(a->radiusPx * (a->head ? 0.25f : 0.35f), 1.5f, 12.f);
    if (heldFrames_ > 3 * 60) tol *= 2.f;  // a moving animal: good enough is good enough
    const bool steady = std::fabs(v.fov - lastFov_) < 0.05f;
    lastFov_ = v.fov;
    onTargetFrames_ = v.raise >= 1.f && steady && Length(e) <= tol ? onTargetFrames_ + 1 : 0;
    if (onTargetFrames_ >= static_cast<int>(tuning_.settleSeconds * 60.f)) {
        Release();  // fires
        hasTarget_ = false;
        phase_ = Phase::AfterShot;
        Wait(Reaction());
    }
}

std::vector<InputEvent> PlayerBot::Decide(const BotView& v, long frame) {
    out_.clear();
    frame_ = frame;
    if (!v.inBattle || v.countdown) {
        if (held_) Release();
        phase_ = Phase::Idle;
        spotted_ = hasTarget_ = false;
        Wait(Reaction());
        return out_;
    }
    switch (phase_) {
        case Phase::Swipe:
            if (swipeFrames_ > 0 && v.raise < 0.75f) {
                --swipeFrames_;
                MoveTo(Clamp(v, pointer_ + swipeStep_));
            } else {
                Release();  // before the weapon is up: no shot
                hasTarget_ = false;
                phase_ = Phase::Idle;
                Wait(Reaction() * 0.6f);  // a glance at what came into view
            }
            break;
        case Phase::Aim:
            Aim(v);
            break;
        case Phase::AfterShot:
            if (v.slowMotion || v.firing) break;  // the shot plays out
            if (waitFrames_ > 0) {
                --waitFrames_;
                break;
            }
            phase_ = Phase::Idle;
            spotted_ = false;
            break;
        case Phase::Idle: {
            if (waitFrames_ > 0) {
                --waitFrames_;
                break;
            }
            if (v.slowMotion || v.firing || v.bullets == 0) break;
            const SeenAnimal* a = Pick(v);
            if (!a) {
                spotted_ = false;
                StartSwipe(v);
                break;
            }
            if (!spotted_) {
                spotted_ = true;  // seen: it takes a moment to act on it
                Wait(Reaction());
                break;
            }
            spotted_ = false;
            lastTarget_ = a->body;
            // Too far aside for one hold's drag: turn towards it with a swipe first.
            const float degPerPx = v.fov / static_cast<float>(std::max(1, v.height));
            const float needX =
                std::fabs(a->body.x - v.crosshair.x) * degPerPx / (kTurnPerPixel * v.sensitivity);
            if (needX > 0.25f * static_cast<float>(v.width)) {
                hasTarget_ = true;
                StartSwipe(v);
                hasTarget_ = false;
                break;
            }
            const float r = tuning_.aimErrorPx * std::sqrt(random_.Value());
            const float t = random_.Range(0.f, 6.2831853f);
            aimError_ = {r * std::cos(t), r * std::sin(t)};
            hasTarget_ = true;
            heldFrames_ = onTargetFrames_ = lostFrames_ = 0;
            lastFov_ = v.fov;
            Press(Vector2(static_cast<float>(v.width) * 0.5f, static_cast<float>(v.height) * 0.45f));
            phase_ = Phase::Aim;
            break;
        }
    }
    return out_;
}

}  // namespace app
