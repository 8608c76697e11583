#include "app/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "weapons/WeaponScript.h"

namespace app {

using platform::Vector2;

namespace {
constexpr float kFrame = 1.f / 60.f;
// Where a look-around keeps the view: a little below the horizon, over the ground ahead.
constexpr float kSkylinePitch = -6.f;
float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

PlayerBot::Tuning PlayerBot::Person() {
    Tuning t;
    t.reactionMin = 0.25f;
    t.reactionMax = 0.35f;
    t.aimErrorPx = 5.f;
    t.maxSpeedPx = 700.f;
    t.closeInSeconds = 0.35f;
    t.settleSeconds = 0.2f;
    t.swipeSeconds = 0.25f;
    t.overshoot = 0.2f;
    t.zoomErrorFov = 40.f;
    t.readHintSeconds = 3.f;
    t.afterShotSeconds = 0.5f;
    // The eye follows a walking animal and the hand goes with it, lagging a little.
    t.pursuit = 0.6f;
    // The hint shows how to lower without a shot; with nothing in the scope a person does that
    // and looks around with the wide view rather than through the lens.
    t.lowerWhenLostSeconds = 0.6f;
    return t;
}

std::optional<PlayerBot::Tuning> PlayerBot::Profile(const std::string& name) {
    if (name == "sharp") return Sharp();
    if (name == "person") return Person();
    return std::nullopt;
}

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
    // Clear of the bottom band, where letting go lowers the weapon instead of firing.
    const float bottom = game::WeaponScript::kLowerBand * static_cast<float>(v.height) + 2.f;
    return {std::clamp(p.x, 1.f, static_cast<float>(v.width) - 1.f),
            std::clamp(p.y, std::min(bottom, static_cast<float>(v.height) - 1.f),
                       static_cast<float>(v.height) - 1.f)};
}

// The animal drawn nearest to where one was last seen, if it is near enough to be that one.
const SeenAnimal* PlayerBot::Follow(const BotView& v, Vector2 at) const {
    const SeenAnimal* best = nullptr;
    float nearest = 0.f;
    for (const SeenAnimal& a : v.animals) {
        const float d = Length(a.body - at);
        if (d <= 3.f * a.radiusPx + 40.f && (!best || d < nearest)) {
            best = &a;
            nearest = d;
        }
    }
    return best;
}

const SeenAnimal* PlayerBot::Pick(const BotView& v) const {
    const SeenAnimal* avoided = avoid_ ? Follow(v, avoidAt_) : nullptr;
    // While aiming, the eye stays on the animal it was following.
    if (hasTarget_)
        if (const SeenAnimal* a = Follow(v, lastTarget_); a && a != avoided) return a;
    // Otherwise the nearest-looking (biggest) animal, one on the ground before a bird.
    const SeenAnimal* best = nullptr;
    for (const SeenAnimal& a : v.animals)
        if (&a != avoided &&
            (!best || (best->bird && !a.bird) || (best->bird == a.bird && a.radiusPx > best->radiusPx)))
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
            ++sweeps_;
        }
        // Each sweep along a little lower or higher than the last: level, down, level, up; a view
        // that points at the sky or at the grass below the stand is brought back to the skyline,
        // where the animals walk.
        static constexpr float kTilt[4] = {0.f, -0.3f, 0.f, 0.3f};
        float tilt = kTilt[sweeps_ % 4];
        if (const float off = kSkylinePitch - v.viewPitch; std::fabs(off) > 8.f)
            tilt = std::clamp(off / 8.f, -1.5f, 1.5f);
        dir = Vector2(static_cast<float>(swipeSide_), tilt);
        dir /= Length(dir);
    }
    const float speed = tuning_.maxSpeedPx * random_.Range(0.8f, 1.f);
    swipeFrames_ = std::max(2, static_cast<int>(tuning_.swipeSeconds * 60.f));
    swipeStep_ = dir * (speed * kFrame);
    const Vector2 span = swipeStep_ * static_cast<float>(swipeFrames_);
    Press(Clamp(v, Vector2(w * 0.5f, h * 0.45f) - span * 0.5f));
    phase_ = Phase::Swipe;
}

// The finger's speed (pixels a second) that keeps up with the animal's own motion: the eye sees
// it move against the scene, whatever the view does, and the hand goes along with it.
Vector2 PlayerBot::Pursue(const BotView& v, Vector2 body, float degPerPx) {
    if (tuning_.pursuit <= 0.f) return Vector2(0.f);
    const Vector2 angle = Vector2(v.viewYaw, v.viewPitch) + (body - v.crosshair) * degPerPx;
    if (!tracking_) {
        tracking_ = true;
        trackAngle_ = angle;
        trackVelocity_ = Vector2(0.f);
        return Vector2(0.f);
    }
    Vector2 step = (angle - trackAngle_) / kFrame;
    trackAngle_ = angle;
    // A jump (another animal) is no motion.
    if (Length(step) > 40.f) return trackVelocity_ * (tuning_.pursuit / std::max(1e-4f, v.turnPerPixel));
    // Smoothed over a quarter of a second: the eye needs a moment to read a speed.
    trackVelocity_ += (step - trackVelocity_) * (kFrame / 0.25f);
    return trackVelocity_ * (tuning_.pursuit / std::max(1e-4f, v.turnPerPixel));
}

// Drags off the bottom edge and lets go there: the weapon comes down and nothing is fired.
void PlayerBot::Lower(const BotView& v) {
    const float band = game::WeaponScript::kLowerBand * static_cast<float>(v.height);
    if (pointer_.y <= band * 0.5f) {
        Release();
        hasTarget_ = false;
        phase_ = Phase::Idle;
        Wait(Reaction());
        return;
    }
    const float step = tuning_.maxSpeedPx * kFrame;
    MoveTo({pointer_.x, std::max(band * 0.5f - 1.f, pointer_.y - step)});
}

void PlayerBot::Aim(const BotView& v) {
    ++heldFrames_;
    const SeenAnimal* a = Pick(v);
    if (!a || heldFrames_ > 30 * 60) {
        ++lostFrames_;
        tracking_ = false;
        if (tuning_.lowerWhenLostSeconds > 0.f && v.raise >= 0.8f &&
            lostFrames_ > static_cast<int>(tuning_.lowerWhenLostSeconds * 60.f)) {
            phase_ = Phase::Lower;
            Lower(v);
            return;
        }
        if (v.raise < 0.8f && lostFrames_ <= 12 && Length(dragVelocity_) > 0.f) {
            // The zoom of the raise pushed it out of the picture: the finger carries on the way it
            // was going for a moment, which brings it back.
            MoveTo(Clamp(v, pointer_ + dragVelocity_ * kFrame));
            hasTarget_ = false;
            return;
        }
        if (v.raise < 0.8f) {
            // Not up yet: letting go lowers the weapon without a shot.
            Release();
            hasTarget_ = false;
            phase_ = Phase::Idle;
            Wait(Reaction());
            return;
        }
        // Up with nothing to aim at: a release would fire into nothing, so keep holding and look
        // around by dragging (a finger resting at the side keeps the view turning), towards the
        // arrows when they show, sweeping back from a side after a while; let go only after long.
        if (lostFrames_ > 20 * 60 || heldFrames_ > 30 * 60) {
            Release();
            hasTarget_ = false;
            phase_ = Phase::AfterShot;
            Wait(Reaction());
            return;
        }
        if (v.arrowsLeft != v.arrowsRight) {
            swipeSide_ = v.arrowsLeft > v.arrowsRight ? -1 : 1;
            swipesThisWay_ = 0;
        } else if (pointer_.x <= 2.f || pointer_.x >= static_cast<float>(v.width) - 2.f) {
            if (++swipesThisWay_ > 90) {
                swipeSide_ = -swipeSide_;
                swipesThisWay_ = 0;
            }
        }
        MoveTo(Clamp(
            v, pointer_ + Vector2(static_cast<float>(swipeSide_) * tuning_.maxSpeedPx * 0.4f * kFrame, 0.f)));
        lastFov_ = v.fov;
        return;
    }
    lostFrames_ = 0;
    const bool head = a->head && !headOutOfReach_;
    // The eye's miss: wider through more zoom for a person's hand.
    const float zoom =
        tuning_.zoomErrorFov > 0.f ? std::max(1.f, tuning_.zoomErrorFov / std::max(1.f, v.fov)) : 1.f;
    const float degPerPx = v.fov / static_cast<float>(std::max(1, v.height));
    Vector2 point = (head ? *a->head : a->body) + aimError_ * zoom;
    lastTarget_ = a->body;
    hasTarget_ = true;
    if (overshootDeg_ != Vector2(0.f)) {
        // The first sweep of the finger aims past the mark; near that far point, or after a
        // moment, it comes back.
        const Vector2 past = point + overshootDeg_ / degPerPx;
        if (Length(past - v.crosshair) < std::max(4.f, a->radiusPx * 0.3f) || heldFrames_ > 36)
            overshootDeg_ = Vector2(0.f);
        else
            point = past;
    }
    const Vector2 e = point - v.crosshair;
    // Pixels of drag that turn the view by the angle between the cross-hair and the aim point.
    const Vector2 need = e * (degPerPx / std::max(1e-4f, v.turnPerPixel));
    Vector2 vel = need / tuning_.closeInSeconds + Pursue(v, a->body, degPerPx);
    const float speed = Length(vel);
    if (speed > tuning_.maxSpeedPx) vel *= tuning_.maxSpeedPx / speed;
    MoveTo(Clamp(v, pointer_ + vel * kFrame));
    dragVelocity_ = vel;

    // On target: the cross-hair inside a good part of what it aims at, however big that looks.
    float tol = std::max(1.5f, a->radiusPx * (head ? 0.25f : 0.35f));
    // A moving animal: after a while good enough is good enough.
    if (heldFrames_ > 3 * 60) tol *= 1.f + static_cast<float>(heldFrames_ - 3 * 60) / (3.f * 60.f);
    // The cross-hair no longer comes nearer the head with the weapon up (the view is at its turn
    // limit): the body, then.
    const float miss = Length(e);
    if (heldFrames_ == 1 || miss < closest_ * 0.9f) {
        closest_ = miss;
        closestAt_ = heldFrames_;
    }
    if (v.raise >= 1.f && heldFrames_ - closestAt_ > 45 && miss > tol) {
        closestAt_ = heldFrames_;
        if (head) {
            headOutOfReach_ = true;
        } else {
            // Not even the body: this one stands beyond the turn; another, or wait with the weapon up.
            avoid_ = true;
            avoidAt_ = a->body;
            avoidFrames_ = 5 * 60;
            hasTarget_ = headOutOfReach_ = false;
            onTargetFrames_ = 0;
            return;
        }
    }
    const bool steady = std::fabs(v.fov - lastFov_) < 0.05f;
    lastFov_ = v.fov;
    onTargetFrames_ = v.raise >= 1.f && steady && miss <= tol ? onTargetFrames_ + 1 : 0;
    if (overshootDeg_ == Vector2(0.f) && onTargetFrames_ >= static_cast<int>(tuning_.settleSeconds * 60.f)) {
        Release();  // fires
        hasTarget_ = false;
        phase_ = Phase::AfterShot;
        Wait(Reaction() + tuning_.afterShotSeconds);
    }
}

std::vector<InputEvent> PlayerBot::Decide(const BotView& v, long frame) {
    out_.clear();
    frame_ = frame;
    if (avoid_) {
        const SeenAnimal* a = Follow(v, avoidAt_);
        if (a) avoidAt_ = a->body;
        avoid_ = a && --avoidFrames_ > 0;
    }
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
        case Phase::Lower:
            Lower(v);
            break;
        case Phase::AfterShot:
            // The reaction runs from the shot, while it plays out (the bullet's flight, the kick).
            if (waitFrames_ > 0) --waitFrames_;
            if (waitFrames_ > 0 || v.slowMotion || v.firing) break;
            phase_ = Phase::Idle;
            // The eye stayed on the picture through the shot: an animal still in it needs no new
            // moment to be seen.
            spotted_ = !v.animals.empty();
            break;
        case Phase::Idle: {
            if (v.hint && !hintRead_ && tuning_.readHintSeconds > 0.f) {
                hintRead_ = true;  // a first look at what the hint shows
                Wait(tuning_.readHintSeconds);
                break;
            }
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
                std::fabs(a->body.x - v.crosshair.x) * degPerPx / std::max(1e-4f, v.turnPerPixel);
            // (The raise zooms in: an animal far from the cross-hair would leave the picture.)
            if (needX > 80.f) {
                hasTarget_ = true;
                StartSwipe(v);
                hasTarget_ = false;
                break;
            }
            const float r = tuning_.aimErrorPx * std::sqrt(random_.Value());
            const float t = random_.Range(0.f, 6.2831853f);
            aimError_ = {r * std::cos(t), r * std::sin(t)};
            hasTarget_ = true;
            overshootDeg_ = (a->body - v.crosshair) * (degPerPx * tuning_.overshoot);
            heldFrames_ = onTargetFrames_ = lostFrames_ = 0;
            dragVelocity_ = Vector2(0.f);
            headOutOfReach_ = false;
            tracking_ = false;
            lastFov_ = v.fov;
            Press(Vector2(static_cast<float>(v.width) * 0.5f, static_cast<float>(v.height) * 0.45f));
            phase_ = Phase::Aim;
            break;
        }
    }
    return out_;
}

}  // namespace app
