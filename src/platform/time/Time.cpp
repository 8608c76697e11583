/*
 * Keeps one static clock that Driver advances and the getters read. A frame runs BeginFrame, then
 * any BeginFixedStep and EndFixedStep pairs, then EndFrame; inside a pair, deltaTime and time
 * switch to fixed-step values while the unscaled ones stay.
 */
#include "platform/time/Time.h"

#include <algorithm>

namespace platform {

namespace {
struct Clock {
    float delta = 0, unscaledDelta = 0, scale = 1;
    // Summed in double so that small frame steps are not lost as the totals grow; the getters
    // narrow to float.
    double time = 0, unscaledTime = 0, fixedTime = 0;
    int frames = 0, targetFps = -1;
    bool inFixed = false;
    bool inFrame = false;
};
Clock& C() {
    static Clock c;
    return c;
}
constexpr float kFixedStep = 0.02f;
constexpr float kMaxDelta = 0.3333333f;
}  // namespace

float Time::deltaTime() { return C().inFixed ? kFixedStep : C().delta; }
float Time::unscaledDeltaTime() { return C().unscaledDelta; }
float Time::fixedDeltaTime() { return kFixedStep; }
float Time::maximumDeltaTime() { return kMaxDelta; }
float Time::timeScale() { return C().scale; }
// Applies from the next BeginFrame, as the current delta is already computed.
void Time::SetTimeScale(float s) { C().scale = std::max(0.0f, s); }
float Time::time() { return static_cast<float>(C().inFixed ? C().fixedTime : C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
int Time::frameCount() { return C().frames; }
int Time::targetFrameRate() { return C().targetFps; }
void Time::SetTargetFrameRate(int fps) { C().targetFps = fps; }
bool Time::inFixedStep() { return C().inFixed; }
bool Time::inFrame() { return C().inFrame; }

void Time::Driver::Reset() { C() = Clock{}; }

float Time::Driver::BeginFrame(float realDt) {
    auto& c = C();
    // A 1 s hitch at scale 0.5 counts as 0.333 s unscaled and 0.167 s of game time.
    float dt = std::clamp(realDt, 0.0f, kMaxDelta);
    c.unscaledDelta = dt;
    c.delta = dt * c.scale;
    c.time += c.delta;
    c.unscaledTime += dt;
    c.inFrame = true;
    return dt;
}

void Time::Driver::BeginFixedStep() {
    // Advanced first, so the first step already sees 0.02.
    C().fixedTime += kFixedStep;
    C().inFixed = true;
}

void Time::Driver::EndFixedStep() { C().inFixed = false; }

void Time::Driver::EndFrame() {
    // Counted at the end: during the first frame frameCount() is still 0.
    C().frames++;
    C().inFrame = false;
}

}  // namespace platform
