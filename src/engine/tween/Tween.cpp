#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <limits>

namespace engine {

float Tween::FullDuration() const {
    if (_loops < 0) return std::numeric_limits<float>::infinity();
    return Duration() * static_cast<float>(_loops);
}

void Tween::FireComplete() {
    if (_onComplete) {
        auto fn = _onComplete; // the callback may replace itself
        fn();
    }
}

void Tween::FireKill() {
    if (_onKill) {
        auto fn = std::move(_onKill);
        _onKill = nullptr;
        fn();
    }
}

bool Tween::Advance(float dt) {
    if (_killed || _complete) return false;
    if (!_started) {
        _delayElapsed += dt;
        if (_delayElapsed < _delay) return false;
        dt = _delayElapsed - _delay;
        _started = true;
        Startup();
        if (_onStart) _onStart();
        if (_killed) return false;
    }
    _elapsed += dt;
    const float d = Duration();
    auto forwardOf = [this](int loop) { return !(_loopType == LoopType::Yoyo && (loop & 1)); };
    if (d <= 0.0f) {
        ApplyLoop(0.0f, 0, true);
        _complete = true;
        return true;
    }
    const int loop = static_cast<int>(_elapsed / d);
    if (_loops >= 0 && loop >= _loops) {
        if (_lastLoop != _loops - 1) {
            ApplyLoop(d, _lastLoop, forwardOf(_lastLoop));
            OnLoopRestart();
        }
        ApplyLoop(d, _loops - 1, forwardOf(_loops - 1));
        if (_onUpdate) _onUpdate();
        _complete = true;
        return true;
    }
    if (loop != _lastLoop) {
        ApplyLoop(d, _lastLoop, forwardOf(_lastLoop)); // finish the loop that just ended
        if (_killed) return false;
        OnLoopRestart();
        _lastLoop = loop;
    }
    ApplyLoop(static_cast<float>(_elapsed - static_cast<double>(loop) * d), loop, forwardOf(loop));
    if (_onUpdate && !_killed) _onUpdate();
    return false;
}

void Tween::GotoEnd() {
    if (_killed || _complete) return;
    if (!_started) {
        _started = true;
        Startup();
        if (_onStart) _onStart();
    }
    if (_loops < 0) return; // an endless tween has no end to jump to
    const int last = _loops - 1;
    const bool forward = !(_loopType == LoopType::Yoyo && (last & 1));
    ApplyLoop(Duration(), last, forward);
    _complete = true;
    FireComplete();
}

// ---------------------------------------------------------------- Sequence

void Sequence::AddStep(float position, Tween* tween, std::function<void()> callback) {
    Step step;
    step.position = position;
    if (tween) {
        if (!_manager) _manager = &TweenManager::Current();
        step.tween = _manager->Adopt(tween);
        if (!step.tween) return;
        step.tween->_nested = true;
        step.position += step.tween->_delay; // a nested tween's delay shifts its place
        step.tween->_delay = 0.0f;
        if (step.tween->_loops < 0) {
            Log().warn("Sequence: an endless tween cannot be nested; it plays once");
            step.tween->_loops = 1;
        }
    } else {
        step.callback = std::move(callback);
    }
    _lastStepPosition = step.position;
    const float end = step.position + step.Length();
    if (end > _duration) _duration = end;
    // Keep the timeline in time order so one update that crosses several steps runs them in order.
    auto at = std::upper_bound(_steps.begin(), _steps.end(), step.position,
                               [](float pos, const Step& s) { return pos < s.position; });
    _steps.insert(at, std::move(step));
}

Sequence* Sequence::Append(Tween* tween) {
    AddStep(_duration, tween, nullptr);
    return this;
}

Sequence* Sequence::Join(Tween* tween) {
    AddStep(_lastStepPosition, tween, nullptr);
    return this;
}

Sequence* Sequence::Insert(float atTime, Tween* tween) {
    AddStep(atTime, tween, nullptr);
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    _duration += seconds;
    return this;
}

Sequence* Sequence::PrependInterval(float seconds) {
    for (auto& s : _steps) s.position += seconds;
    _lastStepPosition += seconds;
    _duration += seconds;
    return this;
}

Sequence* Sequence::AppendCallback(std::function<void()> callback) {
    AddStep(_duration, nullptr, std::move(callback));
    return this;
}

Sequence* Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    AddStep(atTime, nullptr, std::move(callback));
    return this;
}

void Sequence::ApplyLoop(float loopTime, int /*loop*/, bool /*forward*/) {
    // Sequences always play forward; a Yoyo loop restarts like Restart.
    for (size_t i = 0; i < _steps.size(); ++i) {
        Step& s = _steps[i];
        if (loopTime < s.position || s.state == StepState::Done) continue;
        if (!s.tween) {
            s.state = StepState::Done;
            if (s.callback) s.callback();
            if (_killed) return;
            continue;
        }
        Tween& t = *s.tween;
        if (t.TargetLost()) {
            s.state = StepState::Done;
            continue;
        }
        if (s.state == StepState::Waiting) {
            s.state = StepState::Running;
            if (!s.startedOnce) {
                s.startedOnce = true;
                t._started = true;
                t.Startup();
                if (t._onStart) t._onStart();
            }
        }
        const float local = loopTime - s.position;
        const float d = t.Duration();
        const int loops = t._loops;
        auto forwardOf = [&t](int l) { return !(t._loopType == LoopType::Yoyo && (l & 1)); };
        if (local >= t.FullDuration() || d <= 0.0f) {
            t.ApplyLoop(d, loops - 1, forwardOf(loops - 1));
            s.state = StepState::Done;
            t.FireComplete();
        } else {
            const int l = static_cast<int>(local / d);
            t.ApplyLoop(local - static_cast<float>(l) * d, l, forwardOf(l));
            if (t._onUpdate) t._onUpdate();
        }
        if (_killed) return;
    }
}

void Sequence::OnLoopRestart() {
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
        if (it->tween && it->startedOnce && !it->tween->TargetLost()) it->tween->ApplyLoop(0.0f, 0, true);
        it->state = StepState::Waiting;
    }
}

} // namespace engine
