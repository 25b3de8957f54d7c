#pragma once
// Tweens: a value animated from its current state to an end value over time, and sequences
// of them. Both are created by a TweenManager, which owns and updates them.
//
// Lifetime: the pointer a TweenManager hands out stays valid until the end of the frame in
// which the tween finishes or is killed. To refer to a tween for longer, keep a
// Handle<Tween>, which reads empty once the tween is gone.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <glm/glm.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

class TweenManager;

class Tween : public Object {
public:
    ~Tween() override = default;

    Tween* SetId(int id) { _id = id; return this; }
    Tween* SetDelay(float seconds) { _delay = seconds; return this; }
    Tween* SetEase(Ease ease) { _ease = ease; return this; }
    // loops < 0: endless.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart) { _loops = loops == 0 ? 1 : loops; _loopType = type; return this; }
    // true: advances on unscaled frame time (dialogs, toasts, screen fades).
    Tween* SetUpdate(bool unscaled) { _unscaled = unscaled; return this; }
    // The tween dies quietly (no setter call, no callbacks) once this object is gone.
    Tween* SetTarget(Handle<Object> target) { _target = target; _hasTarget = true; return this; }
    Tween* OnStart(std::function<void()> fn) { _onStart = std::move(fn); return this; }
    Tween* OnUpdate(std::function<void()> fn) { _onUpdate = std::move(fn); return this; }
    Tween* OnComplete(std::function<void()> fn) { _onComplete = std::move(fn); return this; }
    Tween* OnKill(std::function<void()> fn) { _onKill = std::move(fn); return this; }

    int Id() const { return _id; }
    bool IsUnscaled() const { return _unscaled; }
    bool IsAlive() const { return !_killed; }
    bool IsComplete() const { return _complete; }
    int Loops() const { return _loops; }
    // Length of one loop, without the delay.
    virtual float Duration() const = 0;
    // Length of all loops (infinite for endless loops), without the delay.
    float FullDuration() const;

protected:
    friend class TweenManager;
    friend class Sequence;

    Tween() = default;
    // Reads start values; called once, when the tween first starts playing.
    virtual void Startup() = 0;
    // Applies the state at `loopTime` (0..Duration()) of loop number `loop`.
    virtual void ApplyLoop(float loopTime, int loop, bool forward) = 0;
    // Called when a new loop of a Restart/Yoyo sequence begins (children rewind).
    virtual void OnLoopRestart() {}

    // Advances by dt; returns true when the tween has just completed.
    bool Advance(float dt);
    // Jumps to the end, applying final values; endless tweens stay where they are.
    void GotoEnd();
    bool TargetLost() const { return _hasTarget && !_target; }
    void FireComplete();
    void FireKill();

    int _id = 0;
    float _delay = 0.0f;
    Ease _ease = Ease::OutQuad;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    bool _unscaled = false;
    bool _hasTarget = false;
    Handle<Object> _target;
    std::function<void()> _onStart, _onUpdate, _onComplete, _onKill;

    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _nested = false; // owned by a sequence
    float _delayElapsed = 0.0f;
    double _elapsed = 0.0;
    int _lastLoop = 0;
};

namespace detail {
inline float RoundHalfEven(float v) {
    const float f = std::floor(v);
    const float diff = v - f;
    if (diff > 0.5f) return f + 1;
    if (diff < 0.5f) return f;
    return std::fmod(f, 2.0f) == 0.0f ? f : f + 1;
}
template <typename T>
T Lerp(const T& start, const T& change, float t) {
    return start + change * t;
}
template <>
inline int Lerp<int>(const int& start, const int& change, float t) {
    // Integer tweens interpolate in floating point and round to the nearest integer, halves to even.
    return static_cast<int>(RoundHalfEven(static_cast<float>(start) + static_cast<float>(change) * t));
}
} // namespace detail

// A tween of one value of type T (float, int, glm::vec2/3/4) through a getter/setter pair.
template <typename T>
class Tweener : public Tween {
public:
    Tweener(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end), _duration(duration) {}

    // The end value counts from the start value: end = start + value.
    Tweener* SetRelative(bool relative = true) { _relative = relative; return this; }
    // Plays from the given value to the current one.
    Tweener* From(T value) { _from = true; _fromValue = value; return this; }

    float Duration() const override { return _duration; }
    const T& StartValue() const { return _start; }
    const T& ChangeValue() const { return _change; }

protected:
    void Startup() override {
        const T current = _getter ? _getter() : T{};
        if (_from) {
            _start = _fromValue;
            _change = current - _fromValue;
        } else {
            _start = current;
            _change = _relative ? _end : _end - current;
        }
    }

    void ApplyLoop(float loopTime, int loop, bool forward) override {
        float p = _duration > 0 ? loopTime / _duration : 1.0f;
        if (!forward) p = 1.0f - p;
        const float eased = EaseValue(_ease, p);
        T base = _start;
        if (_loopType == LoopType::Incremental) base = _start + _change * static_cast<float>(loop);
        if (_setter) _setter(detail::Lerp<T>(base, _change, eased));
    }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _end;
    T _start{};
    T _change{};
    T _fromValue{};
    float _duration;
    bool _relative = false;
    bool _from = false;
};

template <>
inline void Tweener<int>::ApplyLoop(float loopTime, int loop, bool forward) {
    float p = _duration > 0 ? loopTime / _duration : 1.0f;
    if (!forward) p = 1.0f - p;
    const float eased = EaseValue(_ease, p);
    int base = _start;
    if (_loopType == LoopType::Incremental) base = _start + _change * loop;
    if (_setter) _setter(detail::Lerp<int>(base, _change, eased));
}

// A flat timeline of steps: tweens, intervals and callbacks. Time that a frame carries past
// the end of one step flows into the next.
class Sequence : public Tween {
public:
    Sequence() { _ease = Ease::Linear; }

    Sequence* Append(Tween* tween);
    // Plays with the step appended (or inserted) last.
    Sequence* Join(Tween* tween);
    Sequence* Insert(float atTime, Tween* tween);
    Sequence* AppendInterval(float seconds);
    Sequence* PrependInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> callback);
    Sequence* InsertCallback(float atTime, std::function<void()> callback);

    float Duration() const override { return _duration; }
    size_t StepCount() const { return _steps.size(); }

protected:
    void Startup() override {}
    void ApplyLoop(float loopTime, int loop, bool forward) override;
    void OnLoopRestart() override;

private:
    friend class TweenManager;
    enum class StepState { Waiting, Running, Done };
    struct Step {
        float position = 0.0f;
        std::unique_ptr<Tween> tween; // null for a callback
        std::function<void()> callback;
        StepState state = StepState::Waiting;
        bool startedOnce = false;
        float Length() const { return tween ? tween->FullDuration() : 0.0f; }
    };
    void AddStep(float position, Tween* tween, std::function<void()> callback);
    void CompleteAll();

    TweenManager* _manager = nullptr;
    std::vector<Step> _steps;
    float _duration = 0.0f;
    float _lastStepPosition = 0.0f;
};

} // namespace engine
