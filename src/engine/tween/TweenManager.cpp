#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {
TweenManager* g_current = nullptr;

class WaitTween : public Tween {
public:
    explicit WaitTween(float seconds) : _seconds(seconds) {}
    float Duration() const override { return _seconds; }

protected:
    void Startup() override {}
    void ApplyLoop(float, int, bool) override {}

private:
    float _seconds;
};
} // namespace

TweenManager::TweenManager() { SetCapacity(200, 50); }

TweenManager::~TweenManager() {
    if (g_current == this) g_current = nullptr;
}

TweenManager& TweenManager::Current() {
    if (g_current) return *g_current;
    static TweenManager fallback;
    return fallback;
}

void TweenManager::SetCurrent(TweenManager* manager) { g_current = manager; }

Tween* TweenManager::Add(std::unique_ptr<Tween> tween) {
    Tween* raw = tween.get();
    (_updating ? _added : _active).push_back(std::move(tween));
    return raw;
}

Tween* TweenManager::Delay(float seconds) {
    auto t = std::make_unique<WaitTween>(seconds);
    t->SetEase(Ease::Linear);
    return Add(std::move(t));
}

Sequence* TweenManager::CreateSequence() {
    auto s = std::make_unique<Sequence>();
    s->_manager = this;
    return static_cast<Sequence*>(Add(std::move(s)));
}

std::unique_ptr<Tween> TweenManager::Adopt(Tween* tween) {
    for (auto* list : {&_active, &_added}) {
        auto it = std::find_if(list->begin(), list->end(), [tween](const auto& p) { return p.get() == tween; });
        if (it != list->end()) {
            std::unique_ptr<Tween> owned = std::move(*it);
            list->erase(it);
            return owned;
        }
    }
    Log().error("Sequence: the tween to nest is not a running top-level tween of this manager");
    return nullptr;
}

void TweenManager::Retire(Tween& t) {
    t._killed = true;
    t.FireKill();
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    _graveyard.clear();
    _updating = true;
    for (size_t i = 0; i < _active.size(); ++i) {
        Tween& t = *_active[i];
        if (t._killed) continue;
        if (t.TargetLost()) {
            t._killed = true; // its target is gone: no setter call, no callbacks
            continue;
        }
        if (t.Advance(t._unscaled ? unscaledDeltaTime : deltaTime)) {
            t.FireComplete();
            if (!t._killed) Retire(t);
        }
    }
    _updating = false;
    for (auto& p : _active)
        if (p->_killed) _graveyard.push_back(std::move(p));
    _active.erase(std::remove(_active.begin(), _active.end(), nullptr), _active.end());
    for (auto& p : _added) _active.push_back(std::move(p));
    _added.clear();
}

int TweenManager::Kill(int id, bool complete) {
    int killed = 0;
    for (auto* list : {&_active, &_added}) {
        const size_t count = list->size(); // callbacks may add tweens; those are left alone
        for (size_t i = 0; i < count && i < list->size(); ++i) {
            Tween& t = *(*list)[i];
            if (t._killed || t._id != id) continue;
            if (complete && !t.TargetLost()) t.GotoEnd();
            if (!t._killed) {
                Retire(t);
                ++killed;
            }
        }
    }
    return killed;
}

bool TweenManager::Kill(Tween* tween, bool complete) {
    if (!tween || tween->_killed || tween->_nested) return false;
    if (complete && !tween->TargetLost()) tween->GotoEnd();
    if (tween->_killed) return false;
    Retire(*tween);
    return true;
}

void TweenManager::Clear() {
    for (auto* list : {&_active, &_added})
        for (auto& p : *list) p->_killed = true;
}

bool TweenManager::IsTweening(int id) const {
    for (auto* list : {&_active, &_added})
        for (const auto& p : *list)
            if (!p->_killed && p->_id == id) return true;
    return false;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto* list : {&_active, &_added})
        for (const auto& p : *list)
            if (!p->_killed) ++n;
    return n;
}

void TweenManager::SetCapacity(int tweens, int sequences) {
    const size_t total = static_cast<size_t>(std::max(0, tweens) + std::max(0, sequences));
    _active.reserve(total);
    _added.reserve(total);
    _graveyard.reserve(total);
}

} // namespace engine
