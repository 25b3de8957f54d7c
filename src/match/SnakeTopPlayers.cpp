#include "match/SnakeTopPlayers.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "match/SnakeData.h"
#include "match/SnakeObj.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace Arvella {

namespace {

const glm::vec4 Yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const glm::vec4 White{1.0f};

engine::Text* ScoreText(engine::Text* line) {
    if (!line || line->GetNode().ChildCount() == 0) return nullptr;
    return line->GetNode().Child(0)->GetComponent<engine::Text>();
}

// Writes without reallocating once the label's text has grown to its usual length.
template <typename... Args>
void Write(engine::Text* text, fmt::format_string<Args...> format, Args&&... args) {
    if (!text) return;
    char buf[128];
    const auto r = fmt::format_to_n(buf, sizeof buf, format, std::forward<Args>(args)...);
    text->text.assign(buf, std::min(r.size, sizeof buf));
}

// Highest score first, snakes of equal score in their previous order. The list is sorted
// every few steps and scores change little in between, so it is nearly in order: an
// insertion sort does about one comparison per snake, and unlike std::stable_sort it needs
// no buffer from the heap.
void SortByScore(std::vector<SnakeObj*>& snakes) {
    for (size_t i = 1; i < snakes.size(); ++i) {
        SnakeObj* s = snakes[i];
        size_t j = i;
        for (; j > 0 && snakes[j - 1]->score < s->score; --j) snakes[j] = snakes[j - 1];
        snakes[j] = s;
    }
}

} // namespace

void SnakeTopPlayers::TopReset() { Fill({}, 0); }

void SnakeTopPlayers::SetTopPlayers(std::vector<SnakeObj*>& snakes) {
    if (snakes.size() <= static_cast<size_t>(Shown)) return;
    try {
        SortByScore(snakes);
        std::array<SnakeObj*, Shown> shown{};
        int count = 0;
        bool playerShown = false;
        for (size_t i = 0; i < snakes.size(); ++i) {
            SnakeObj* s = snakes[i];
            s->rank = static_cast<int>(i) + 1;
            if (count < Shown - 1) {
                shown[count++] = s;
                playerShown = playerShown || s->isCharacter;
            } else if (playerShown || s->isCharacter) {
                // The tenth line: the next snake when the player is already shown, else the player.
                shown[count++] = s;
                break;
            }
        }
        Fill(shown, count);
        for (int j = 0; j < count; ++j) {
            if (!shown[j]->isCharacter) continue;
            const int r = shown[j]->rank;
            SnakeData::Ins().rank = r;
            SnakeObj::HardScoreMul = r <= 2 ? 1.5f : r <= 4 ? 1.3f : 1.1f;
        }
    } catch (const std::exception& e) {
        engine::Log().error("SetTopPlayers: {}", e.what());
    }
}

void SnakeTopPlayers::Fill(const std::array<SnakeObj*, Shown>& shown, int count) {
    for (size_t j = 0; j < rank.size(); ++j) {
        engine::Text* line = rank[j];
        engine::Text* score = ScoreText(line);
        if (static_cast<int>(j) < count) {
            const SnakeObj* s = shown[j];
            Write(line, "{0}.{1}", s->rank, s->roleName);
            Write(score, "{}", s->score);
            const glm::vec4 c = s->isCharacter ? Yellow : White;
            if (line) line->color = c;
            if (score) score->color = c;
        } else {
            if (line) line->text.clear();
            if (score) score->text.clear();
        }
    }
}

} // namespace Arvella
