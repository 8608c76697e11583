#pragma once

namespace platform {

// Frame clock. Game time = real frame time (capped) x time scale; unscaled time keeps running.
class Time {
public:
    static float deltaTime();  // scaled; inside FixedUpdate it is the fixed step
    static float unscaledDeltaTime();
    static float fixedDeltaTime();    // 0.02 s of game time
    static float maximumDeltaTime();  // cap on one frame's real time
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values read as 0
    static float time();                    // game seconds since start
    static float unscaledTime();
    static float fixedTime();  // game time of the current fixed step
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool inFixedStep();
    static bool inFrame();  // between BeginFrame and EndFrame

    // Driven by the engine's frame loop.
    struct Driver {
        static void Reset();
        static float BeginFrame(float realDt);  // returns the capped real delta
        static void BeginFixedStep();
        static void EndFixedStep();
        static void EndFrame();
    };
};

}  // namespace platform
