#pragma once
// Delayed routines: C++20 coroutines started on a component.
//
//   engine::Routine Blink(Image* img) {
//       co_await engine::WaitSeconds(0.5f);   // scaled game time
//       co_await engine::WaitUnscaled(0.5f);  // ignores the time scale
//       co_await engine::WaitFrames(1);
//   }
//   component->StartRoutine(Blink(img));
//
// A routine runs at once up to its first wait; afterwards it is resumed in the routine phase
// of the frame once its wait is over. It ends when its body returns, when it is stopped, or when
// its owning component is destroyed or leaves the active hierarchy.
// Coroutine parameters are copied into the routine: pass values or handles, never references
// to temporaries.
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, UnscaledSeconds, Frames };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double amount = 0.0;
};

inline WaitRequest WaitSeconds(float seconds) { return {WaitKind::Seconds, seconds}; }
inline WaitRequest WaitUnscaled(float seconds) { return {WaitKind::UnscaledSeconds, seconds}; }
inline WaitRequest WaitFrames(int frames) { return {WaitKind::Frames, static_cast<double>(frames)}; }

using RoutineId = int;

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitRequest request) noexcept {
            wait = request;
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }
    // Runs the body up to its next wait; rethrows an error the body raised.
    void Resume();
    const WaitRequest& Wait() const { return _handle.promise().wait; }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    std::coroutine_handle<promise_type> _handle;
};

inline void Routine::Resume() {
    if (Done()) return;
    _handle.promise().wait = {};
    _handle.resume();
    if (auto error = _handle.promise().error) {
        _handle.promise().error = nullptr;
        std::rethrow_exception(error);
    }
}

} // namespace engine
