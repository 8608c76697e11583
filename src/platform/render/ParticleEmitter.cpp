/*
 * Runs a CPU particle effect as a small state machine over one particle list. Start, Play and Emit
 * set it going, LateUpdate feeds game time to Simulate, and Simulate ages the particles, drops the
 * expired and spawns new ones. Playing means the simulation runs, emitting means new particles are
 * due, so an effect can keep playing after emission ends until its last particle dies.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace platform {

// Zoom is the ratio of half-angle tangents against a 60-degree view, never below 1. A 30-degree
// field gives tan 30 / tan 15, about 2.15, so the fade runs from about 0.65 to 3.23.
Vector2 ParticleEmitter::NearFade(float fieldOfView) {
    constexpr float kStart = 0.3f, kEnd = 1.5f, kBaseHalf = 30.f;
    constexpr float kDeg = 3.14159265f / 180.f;
    const float half = std::isfinite(fieldOfView) ? std::clamp(fieldOfView * 0.5f, 0.05f, 89.f) : kBaseHalf;
    const float zoom = std::max(1.f, std::tan(kBaseHalf * kDeg) / std::tan(half * kDeg));
    return {kStart * zoom, kEnd * zoom};
}

namespace {
uint32_t gSeedCounter = 12345;
// Caps what a data file can ask for, so a typo never allocates millions of particles.
constexpr int kParticleCap = 20000;
}  // namespace

void ParticleEmitter::Start() {
    if (playOnAwake) Play();
    if (playing_ && prewarm) {
        for (float t = 0; t < std::min(duration, 30.0f); t += 0.1f) Simulate(0.1f);
        elapsed_ = 0;
    }
}

void ParticleEmitter::Play() {
    // A call while already emitting leaves the current cycle's clock alone.
    if (!playing_ || !emitting_) elapsed_ = 0;
    playing_ = true;
    emitting_ = true;
}

void ParticleEmitter::Stop() {
    emitting_ = false;
    if (particles_.empty()) playing_ = false;
}

void ParticleEmitter::Clear() {
    particles_.clear();
    if (!emitting_) playing_ = false;
}

void ParticleEmitter::Emit(int count) {
    count = std::clamp(count, 0, kParticleCap);
    // Emission stays as it was; playing alone lets LateUpdate move the burst until it dies out.
    if (count > 0) playing_ = true;
    for (int i = 0; i < count; ++i) Spawn();
}

float ParticleEmitter::Unit() {
    // Each emitter has its own generator so effects never shift the game's random sequence;
    // seeded on first use so a seed set after creation still counts.
    if (!seeded_) {
        rng_.seed(seed ? seed : gSeedCounter++);
        seeded_ = true;
    }
    return static_cast<float>(rng_() - rng_.min()) / static_cast<float>(rng_.max() - rng_.min() + 1.0);
}

void ParticleEmitter::Spawn() {
    int cap = std::clamp(maxParticles, 0, kParticleCap);
    if (static_cast<int>(particles_.size()) >= cap) return;
    Particle p;
    Transform& t = transform();
    Vector3 origin = t.position();
    Vector3 dir{0, 0, 1};
    switch (shape) {
        case EmitterShape::Point:
        case EmitterShape::Sphere: {
            float z = Unit() * 2.0f - 1.0f, a = Unit() * 2.0f * Mathf::PI;
            float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = {r * std::cos(a), z, r * std::sin(a)};
            // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius.
            if (shape == EmitterShape::Sphere) origin += dir * (shapeSize.x * std::cbrt(Unit()));
            dir = glm::normalize(dir);
            break;
        }
        case EmitterShape::Cone: {
            float spread = std::tan(Mathf::Clamp(coneAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            // The square root spreads directions evenly over the cone's cross-section instead of
            // crowding its axis.
            float a = Unit() * 2.0f * Mathf::PI, r = std::sqrt(Unit()) * spread;
            dir = t.TransformDirection(glm::normalize(Vector3{r * std::cos(a), r * std::sin(a), 1.0f}));
            break;
        }
        case EmitterShape::Box: {
            Vector3 local{(Unit() - 0.5f) * shapeSize.x, (Unit() - 0.5f) * shapeSize.y,
                          (Unit() - 0.5f) * shapeSize.z};
            origin = t.TransformPoint(local);
            dir = t.forward();
            break;
        }
    }
    p.position = origin;
    p.velocity = dir * startSpeed;
    // Lifetimes vary by 20 percent either way, so 2 seconds becomes 1.6 to 2.4. The floor keeps
    // the age ratio in Simulate from dividing by zero.
    p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * Unit()));
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float dt) {
    // Written this way round, the test also rejects NaN.
    if (!(dt > 0.0f)) return;
    dt = std::min(dt, 1.0f);
    Vector3 g{0, -9.81f * gravityModifier, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.color = Color::Lerp(startColor, endColor, p.age / p.lifetime);
    }
    // Removing the expired before spawning frees their places under the cap.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (emitting_) {
        elapsed_ += dt;
        // Fractions of a particle carry over: at 10 per second and 0.016-second steps, the seventh
        // step reaches 1.12, spawns one and keeps 0.12.
        emitDebt_ += std::max(0.0f, rateOverTime) * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        for (int i = 0; i < std::min(n, kParticleCap); ++i) Spawn();
        if (!loop && elapsed_ >= duration) emitting_ = false;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleEmitter::LateUpdate() {
    if (playing_) Simulate(Time::deltaTime());
}

}  // namespace platform
