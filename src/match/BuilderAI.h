#pragma once
// The population of a match: builds the player's snake from the stored skin and a lattice of
// AI snakes, updates every snake once per fixed step (last list entry first), refreshes the
// leaderboard every 2.5 s, adds an AI snake every 2 s while below the cap, gives each
// defeated AI snake a successor with its name, skin, score and hardness, and tears it all
// down when the match is left. Its node is the parent of every AI snake in play.
#include "engine/core/Component.h"
#include "match/ISnakePopulation.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace Arvella {

class SnakeGame;
class SnakeObj;

class BuilderAI : public engine::Component, public ISnakePopulation {
public:
    SnakeGame* game = nullptr;
    std::string nickAsset; // the AI nicknames, separated by commas
    std::vector<std::string> nicks;
    std::vector<SnakeObj*> snakes; // every snake in play, the player's included
    int64_t lastBuildCheck = 0;
    int64_t lastTopUpdate = 0;
    // Counts the skins of AI snakes are drawn from (the catalogue's when it exists).
    int eyeCount = 16, mouthCount = 10, paletteSize = 20;

    // The standard piece list ["Skin1"], and a second list no operation reads.
    static const std::vector<std::string>& node1();
    static const std::vector<std::string>& node2();

    static BuilderAI* Ins() { return _ins; }

    // Replaces the nickname text and cuts it at every comma (no trimming, empty names kept).
    void SetNickAsset(const std::string& text);

    void OnGameStart();
    void BuildCharacter();
    // One AI snake with a random skin and name at `pos`, not yet started.
    SnakeObj* BuildOneRandom(glm::vec2 pos);
    void OnDeSpawn(SnakeObj& obj) override;
    void ReBorn(SnakeObj& previous);
    void AIReset();

    void Awake() override;
    void OnDestroy() override;
    // The population driver.
    void FixedUpdate() override;

private:
    std::string DrawNick(engine::Random& rnd) const;
    SnakeObj* Spawn(const std::shared_ptr<struct SnakeSkin>& skin);
    static void Place(SnakeObj& s, glm::vec2 at);

    static inline BuilderAI* _ins = nullptr;
};

} // namespace Arvella
