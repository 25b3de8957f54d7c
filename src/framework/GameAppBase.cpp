/*
 * Runs the shell's per-frame work: Update services the storage notice and watches the screen size,
 * and LateUpdate runs queued tasks. Other threads hand work over through a locked queue, while
 * delayed calls are routines. The toast, exit and asset hooks are file-level pointers, so they are
 * shared by all instances and can be set before one exists.
 */
#include "framework/GameAppBase.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "framework/IAppExit.h"
#include "framework/IToastCanceller.h"
#include "framework/StorageNotice.h"

#include <exception>
#include <iterator>

namespace Arvella {
namespace {
// These are borrowed pointers: whoever registers an object must replace or clear it here before
// the object dies.
IToastCanceller* g_toastCanceller = nullptr;
IAppExit* g_appExit = nullptr;
const IAppAssets* g_assets = nullptr;

// The task is taken by value so that it lives in the routine's own frame; a reference would dangle
// once the caller had returned during the wait.
engine::Routine RunAfter(float delay, GameAppBase::Task task) {
    co_await engine::WaitSeconds(delay);
    if (task) task();
}
} // namespace

void GameAppBase::SetToastCanceller(IToastCanceller* canceller) { g_toastCanceller = canceller; }
void GameAppBase::SetAppExit(IAppExit* host) { g_appExit = host; }
IAppExit* GameAppBase::AppExit() { return g_appExit; }
void GameAppBase::SetAssets(const IAppAssets* assets) { g_assets = assets; }
const IAppAssets* GameAppBase::Assets() { return g_assets; }

// ---------------------------------------------------------------- tasks

void GameAppBase::Post(Task task) {
    std::lock_guard<std::mutex> guard(_lock);
    _run.push_back(std::move(task));
}

void GameAppBase::PostDelayed(float delay, Task task, bool /*update*/) { StartRoutine(RunAfter(delay, std::move(task))); }

engine::Routine GameAppBase::InvokeDelay(float delay, Task task) { return RunAfter(delay, std::move(task)); }

void GameAppBase::LateUpdate() { DrainPosted(); }

void GameAppBase::DrainPosted() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _executed.clear();
        // Tasks are moved out in posting order, so the lock is held only for the hand-over.
        _executed.insert(_executed.end(), std::make_move_iterator(_run.begin()), std::make_move_iterator(_run.end()));
        _run.clear();
    }
    // The lock is free while tasks run, so a task may post again; that task waits for the next drain.
    for (Task& task : _executed) {
        // Caught per task, so one that throws does not stop those queued behind it.
        try {
            if (task) task();
        } catch (const std::exception& e) {
            engine::Log().error("GameApp posted task threw an exception: {}", e.what());
        } catch (...) {
            engine::Log().error("GameApp posted task threw an exception of unknown type");
        }
    }
    // Releases what the tasks captured now and not at the next drain.
    _executed.clear();
}

// ---------------------------------------------------------------- resolution

void GameAppBase::Start() { resolution = {engine::Device::ScreenWidth(), engine::Device::ScreenHeight()}; }

void GameAppBase::Update() {
    StorageNotice::Update();
    const int32_t width = engine::Device::ScreenWidth();
    const int32_t height = engine::Device::ScreenHeight();
    if (width == resolution.first && height == resolution.second) return;
    // Stored before the routine starts, so one change starts it once and an override already sees
    // the new size.
    resolution = {width, height};
    StartRoutine(OnOrientationChange());
}

engine::Routine GameAppBase::OnOrientationChange() { co_await engine::WaitFrames(1); }

// ---------------------------------------------------------------- exit

void GameAppBase::ExitGame() {
    // Both hooks are optional and independent: the toast is cancelled even when no host is set.
    if (g_toastCanceller) g_toastCanceller->Cancel();
    if (g_appExit) {
        g_appExit->AppGameExit();
    } else {
        engine::Log().warn("ExitGame: no host is set to close the application");
    }
}

} // namespace Arvella
