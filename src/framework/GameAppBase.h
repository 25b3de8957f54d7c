#pragma once
// The long-lived shell component: a main-thread task queue, delayed calls, a watch on the
// screen resolution, the storage notice (StorageNotice) and the exit request.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Arvella {

class IAppAssets;
class IAppExit;
class IToastCanceller;

class GameAppBase : public engine::Component {
public:
    using Task = std::function<void()>;

    // Queues `task` for the next late-frame drain on the main thread. Safe from any thread.
    void Post(Task task);
    // Runs `task` once after `delay` seconds of game time. `update` has no effect.
    void PostDelayed(float delay, Task task, bool update);
    // A routine, not yet started, that waits `delay` seconds of game time and then runs
    // `task`; start it on any component.
    engine::Routine InvokeDelay(float delay, Task task);
    // The screen size last seen.
    std::pair<int32_t, int32_t> GetResolution() const { return resolution; }
    // Cancels the toast on screen, then asks the host to close the application.
    void ExitGame();

    // The hooks the toast code and the host bridge provide (not owned; nullptr removes).
    static void SetToastCanceller(IToastCanceller* canceller);
    static void SetAppExit(IAppExit* host);
    static IAppExit* AppExit();
    // The dialog wrapper, toast and click the shell's pieces use (the resource catalogue
    // registers itself; not owned; nullptr removes). Null until one is registered.
    static void SetAssets(const IAppAssets* assets);
    static const IAppAssets* Assets();

    void Start() override;
    void Update() override;
    void LateUpdate() override;

protected:
    // Started whenever the screen size changes; the base waits one frame and does nothing.
    virtual engine::Routine OnOrientationChange();

    std::pair<int32_t, int32_t> resolution{0, 0};

private:
    void DrainPosted();

    std::mutex _lock;
    std::vector<Task> _run;
    std::vector<Task> _executed;
};

} // namespace Arvella
