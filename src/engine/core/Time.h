#pragma once
// Frame timing as the running scene sees it.
#include <cstdint>

namespace engine {

struct TimeState {
    float fixedDeltaTime = 0.02f;   // length of one fixed step
    float deltaTime = 0.0f;         // scaled frame time (fixed step length inside FixedUpdate)
    float unscaledDeltaTime = 0.0f; // frame time ignoring the time scale
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.25f; // a longer frame is clamped, so a stall never floods fixed steps
    double time = 0.0;              // scaled seconds since the scene started
    double unscaledTime = 0.0;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    float fixedAlpha = 0.0f; // how far the frame is between the last two fixed steps, 0..1
};

// Static view of the current scene's timing (a private default when there is no scene).
class Time {
public:
    static float DeltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
    static float UnscaledDeltaTime() { return State().unscaledDeltaTime; }
    static float FixedDeltaTime() { return State().fixedDeltaTime; }
    static float TimeScale() { return State().timeScale; }
    static void SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
    static void SetFixedDeltaTime(float step) { State().fixedDeltaTime = step; }
    static double Now() { return State().time; }
    static double UnscaledNow() { return State().unscaledTime; }
    static int64_t FrameCount() { return State().frameCount; }
    static float FixedAlpha() { return State().fixedAlpha; }

    static TimeState& State();
    static void Bind(TimeState* state); // the scene binds its own state while it is current
};

} // namespace engine
