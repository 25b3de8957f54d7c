#pragma once
// Owns and updates every running tween and sequence. The scene owns one and updates it once
// per frame in the tween phase; tweens created while it updates start with the next update.
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running scene's manager, or a process default when there is no scene.
    static TweenManager& Current();
    static void SetCurrent(TweenManager* manager);

    // The ease new tweens get (out-quad unless changed).
    Ease defaultEase = Ease::OutQuad;

    template <typename T>
    Tweener<T>* To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
        auto tween = std::make_unique<Tweener<T>>(std::move(getter), std::move(setter), end, duration);
        tween->SetEase(defaultEase);
        return static_cast<Tweener<T>*>(Add(std::move(tween)));
    }
    // A tween that only waits `seconds` (useful for delayed calls via OnComplete).
    Tween* Delay(float seconds);
    Sequence* CreateSequence();

    // Advances every tween by the scaled or unscaled frame time it asked for.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Stops every tween and sequence with this id; with `complete`, first applies their end
    // values and runs their completion callbacks. Returns how many were stopped.
    int Kill(int id, bool complete = false);
    bool Kill(Tween* tween, bool complete = false);
    // Jumps every tween of this id to its end (as Kill(id, true)).
    int Complete(int id) { return Kill(id, true); }
    // Stops everything without callbacks.
    void Clear();

    bool IsTweening(int id) const;
    size_t ActiveCount() const;
    // Pre-reserves room for this many tweens and sequences.
    void SetCapacity(int tweens, int sequences);
    size_t Capacity() const { return _active.capacity(); }

private:
    friend class Sequence;
    Tween* Add(std::unique_ptr<Tween> tween);
    // Hands a top-level tween over to a sequence.
    std::unique_ptr<Tween> Adopt(Tween* tween);
    void Retire(Tween& t);

    std::vector<std::unique_ptr<Tween>> _active;
    std::vector<std::unique_ptr<Tween>> _added;     // created during an update
    std::vector<std::unique_ptr<Tween>> _graveyard; // finished; deleted at the next update
    bool _updating = false;
};

} // namespace engine
