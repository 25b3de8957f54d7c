#pragma once
// Small helpers shared by the tween tests.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

#include <functional>
#include <string>
#include <vector>

namespace tweentest {

// A float property with getter/setter closures and a count of writes.
struct Value {
    float v = 0.0f;
    int writes = 0;
    std::function<float()> Get() {
        return [this] { return v; };
    }
    std::function<void(float)> Set() {
        return [this](float x) {
            v = x;
            ++writes;
        };
    }
};

// Something a tween can be guarded by.
struct Thing : engine::Object {};

// Records callback names in call order.
struct Journal {
    std::vector<std::string> events;
    std::function<void()> Note(std::string name) {
        return [this, name] { events.push_back(name); };
    }
};

// A linear float tween, the usual subject of these tests.
inline engine::Tween Linear(engine::TweenManager& tweens, Value& value, float end, float duration) {
    return tweens.To(value.Get(), value.Set(), end, duration).SetEase(engine::Ease::Linear);
}

} // namespace tweentest
