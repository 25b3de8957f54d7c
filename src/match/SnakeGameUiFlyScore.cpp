/*
 * Floats a "+points" label for eaten food: ShowScore takes a label from the pools, places it at
 * random and queues its path in _flying, and Update holds it, then moves and fades it before
 * returning it to its pool. Labels are children of this node, and that parent link decides whether
 * an entry still owns its label.
 */
#include "match/SnakeGameUiFlyScore.h"

#include "arena/Food.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "match/SnakeFood.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"

#include <fmt/format.h>

#include <algorithm>

namespace Arvella {

namespace {

void SetAlpha(engine::Node& label, float alpha) {
    if (auto* group = label.GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

} // namespace

void SnakeGameUiFlyScore::ShowScore(Food& food, SnakeHead& head) {
    MonoPools* pools = MonoPoolSnake::Pools();
    if (!pools) return;
    const int points = SnakeFood::FoodScore(food.fid);
    engine::Node* label = pools->Spawn(MonoPoolSnake::FlyScoreKey(points), &GetNode());
    if (!label) return;
    if (auto* text = label->GetComponentInChildren<engine::Text>(true)) {
        char buf[24];
        const auto r = fmt::format_to_n(buf, sizeof buf, "+{}", points);
        // format_to_n adds no terminator and reports the full untruncated length, so the length is
        // capped at the buffer size.
        text->text.assign(buf, std::min(r.size, sizeof buf));
    }
    label->SetActive(true);
    SetAlpha(*label, 1.0f);
    engine::Random& rnd = engine::Random::Current();
    const float r1 = rnd.Range(0.0f, 100.0f);
    const float r2 = rnd.Range(0.0f, 100.0f);
    const glm::vec3 from(r1, r2, 0.0f);
    glm::vec3 dir(0.0f);
    // Without a snake the direction stays zero and the label fades where it stands.
    if (head.obj) dir = head.obj->direction();
    const glm::vec3 to = from + glm::vec3(dir.x, dir.y, 0.0f) * rnd.Range(100.0f, 250.0f);
    label->SetLocalPosition(from);
    _flying.push_back({label, from, to, 0.0f});
}

void SnakeGameUiFlyScore::Update() {
    const float dt = engine::Time::DeltaTime();
    for (size_t i = 0; i < _flying.size();) {
        Flying& f = _flying[i];
        engine::Node* label = f.label.Get();
        if (label && label->Parent() == &GetNode()) { // else taken elsewhere
            f.elapsed += dt;
            // t stays 0 during PauseTime and then rises to 1 over MoveTime, driving both position
            // and fade.
            const float t = std::clamp((f.elapsed - PauseTime) / MoveTime, 0.0f, 1.0f);
            label->SetLocalPosition(f.from + (f.to - f.from) * t);
            SetAlpha(*label, 1.0f - t);
            if (f.elapsed < PauseTime + MoveTime) {
                ++i;
                continue;
            }
            MonoPoolSnake::DeSpawn(label);
        }
        // The last entry fills the gap and i is not advanced, so the entry moved here is still
        // handled this frame.
        _flying[i] = _flying.back();
        _flying.pop_back();
    }
}

void SnakeGameUiFlyScore::ClearScores() {
    _flying.clear();
    engine::Node& self = GetNode();
    for (size_t i = self.ChildCount(); i-- > 0;) MonoPoolSnake::DeSpawn(self.Child(i));
}

} // namespace Arvella
