#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Registered.h"
#include "platform/scene/Component.h"

namespace platform {

enum class EmitterShape {
    Point,   // from the object's position in every direction
    Sphere,  // from inside a sphere of `shapeSize.x` radius, outwards
    Cone,    // along forward, spread by `coneAngle` degrees
    Box,     // from inside a box of `shapeSize` extents, along forward (rain, snow)
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

// CPU-simulated particles in world space: rain, snow, smoke plumes, star bursts, muzzle flashes,
// hit dust. Simulated in LateUpdate on game time, so headless runs see the same particle counts
// the screen would show.
class ParticleEmitter : public Component, public Registered<ParticleEmitter> {
public:
    float rateOverTime = 10.0f;  // particles per second while emitting
    int maxParticles = 1000;
    float startLifetime = 2.0f;
    float startSpeed = 2.0f;
    float startSize = 0.2f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};    // colour at the end of a particle's life
    float gravityModifier = 0.0f;  // times 9.81 m/s^2 downwards
    EmitterShape shape = EmitterShape::Cone;
    float coneAngle = 25.0f;
    Vector3 shapeSize{1, 1, 1};
    float duration = 5.0f;  // one cycle; emitting stops after it unless looping
    bool loop = true;
    bool playOnAwake = true;
    bool prewarm = false;   // starts as if it had already run one cycle (weather)
    bool additive = false;  // glows (flashes, stars) instead of blending
    uint32_t seed = 0;      // 0 = a fresh seed per emitter

    void Play();
    void Stop();   // stops emitting; live particles finish their lives
    void Clear();  // removes every live particle
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by dt seconds (the engine calls it with game time each frame).
    void Simulate(float dt);

    // The distances from the eye (metres) over which particles fade out, nearest gone, for a
    // camera of vertical field `fieldOfView` degrees. A zoomed camera magnifies what is near the
    // eye as much as what is far: the fade moves out with the zoom, so a flake never shows larger
    // than it would at a 60-degree view.
    static Vector2 NearFade(float fieldOfView);

    // Plays on Start rather than Awake: whoever adds the emitter sets it up first.
    void Start() override;
    void LateUpdate() override;

private:
    void Spawn();
    float Unit();  // [0, 1)

    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float elapsed_ = 0;
    float emitDebt_ = 0;
};

}  // namespace platform
