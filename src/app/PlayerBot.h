#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/BotEyes.h"
#include "app/Replay.h"
#include "platform/math/Random.h"

namespace app {

// Plays a battle as a decent human would, through the pointer only: it spots an animal on the
// screen, reacts after a moment, holds to raise the weapon and drags the cross-hair onto it at a
// hand's speed (aiming at the head when the head is in sight), waits for the scope to settle and
// lets go, which fires. With nothing in sight it looks around with short swipes, let go before the
// weapon is up (a release then lowers the weapon without firing), towards the edge arrows when
// they show. Its choices come from its own seeded stream, never the game's.
class PlayerBot {
public:
    struct Tuning {
        float reactionMin = 0.25f, reactionMax = 0.45f;  // seconds from seeing to acting
        float aimErrorPx = 4.f;                          // the hand's miss at rest, pixels
        float maxSpeedPx = 1300.f;                       // the finger's top speed, pixels a second
        float closeInSeconds = 0.22f;                    // how briskly the aim closes on the target
        float settleSeconds = 0.08f;                     // on target this long before letting go
        float swipeSeconds = 0.18f;                      // a look-around swipe (the raise takes 0.3 s)
        // A person's hand and eyes (all off for the sharp profile):
        float overshoot = 0.f;             // a drag first passes the mark by this share of its way
        float zoomErrorFov = 0.f;          // the miss grows as this field of view over the zoom's (0: not)
        float readHintSeconds = 0.f;       // the first look at the onboarding hint, before doing it
        float afterShotSeconds = 0.f;      // a look at what the shot did before the next move
        float pursuit = 0.f;               // share of a walking animal's motion the finger follows (0: none)
        float lowerWhenLostSeconds = 0.f;  // scope up on nothing this long: drag off the bottom, let go
    };
    // Today's bot: quick eyes, a steady hand.
    static Tuning Sharp() { return Tuning{}; }
    // A person on a phone: about 300 ms to react, a slower finger that overshoots, a miss that
    // grows with the zoom, and time to read the hint.
    static Tuning Person();
    // "sharp" or "person"; nullopt for another name.
    static std::optional<Tuning> Profile(const std::string& name);

    explicit PlayerBot(uint32_t seed);
    PlayerBot(uint32_t seed, Tuning tuning);

    // The pointer events for frame `frame`, from the screen as the last frame left it.
    std::vector<InputEvent> Decide(const BotView& view, long frame);

private:
    enum class Phase { Idle, Swipe, Aim, Lower, AfterShot };

    void Press(platform::Vector2 at);
    void MoveTo(platform::Vector2 at);
    void Release();
    void Wait(float seconds) { waitFrames_ = static_cast<int>(seconds * 60.f + 0.5f); }
    float Reaction() { return random_.Range(tuning_.reactionMin, tuning_.reactionMax); }
    const SeenAnimal* Pick(const BotView& v) const;
    const SeenAnimal* Follow(const BotView& v, platform::Vector2 at) const;
    void StartSwipe(const BotView& v);
    void Aim(const BotView& v);
    void Lower(const BotView& v);
    platform::Vector2 Pursue(const BotView& v, platform::Vector2 body, float degPerPx);
    platform::Vector2 Clamp(const BotView& v, platform::Vector2 p) const;

    Tuning tuning_;
    platform::RandomStream random_;
    std::vector<InputEvent> out_;
    long frame_ = 0;
    Phase phase_ = Phase::Idle;
    int waitFrames_ = 0;
    bool held_ = false;
    platform::Vector2 pointer_{0.f};
    // Swipe
    platform::Vector2 swipeStep_{0.f};
    int swipeFrames_ = 0;
    int swipeSide_ = 1, swipesThisWay_ = 0, sweeps_ = 0;
    // Aim
    bool spotted_ = false;
    bool hasTarget_ = false;
    platform::Vector2 lastTarget_{0.f};
    platform::Vector2 aimError_{0.f};
    int onTargetFrames_ = 0, heldFrames_ = 0, lostFrames_ = 0;
    platform::Vector2 dragVelocity_{0.f};  // the finger's last speed while closing on the target
    bool headOutOfReach_ = false;          // the view stops short of the head (a turn limit): the body then
    float closest_ = 0.f;                  // nearest the cross-hair came to the aim point, pixels
    int closestAt_ = 0;                    // held frame when it came that near
    // An animal the view cannot turn far enough to reach, followed on the screen and left alone
    // for a while.
    bool avoid_ = false;
    platform::Vector2 avoidAt_{0.f};
    int avoidFrames_ = 0;
    float lastFov_ = 0.f;
    // A person's drag: how far past the mark (degrees of view) it still aims; the hint read.
    platform::Vector2 overshootDeg_{0.f};
    bool hintRead_ = false;
    // The eye's read of where the aim point is going: its bearing (degrees, against the scene)
    // and how fast that changes, smoothed over a moment.
    bool tracking_ = false;
    platform::Vector2 trackAngle_{0.f}, trackVelocity_{0.f};
};

// The bot's own stream, drawn from the run's seed, so that its choices leave the game's draws alone.
constexpr uint32_t BotSeed(uint32_t runSeed) { return runSeed ^ 0x5bd1e995u; }

}  // namespace app
