#pragma once
// A headless arena for the match tests: simulated clock, seeded random, a fresh in-memory
// preference store, the match templates in a pool, the standard arena's region grid, and a
// recording stand-in for the match controller and the population manager.
#include "arena/Food.h"
#include "arena/ISnakeGame.h"
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "arena/RegionItem.h"
#include "arena/SnakeSkin.h"
#include "engine/core/Clock.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/MonoPools.h"
#include "match/ISnakePopulation.h"
#include "match/SnakeAssembly.h"
#include "match/SnakeData.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"
#include "scene/MatchTemplates.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Arvella {
// The counters a reused snake object carries over from its previous life.
struct SnakeObjProbe {
    static int& subScore(SnakeObj& s) { return s.subScore; }
    static float& lastSizeCheck(SnakeObj& s) { return s.lastSizeCheck; }
    static float& shieldTime(SnakeObj& s) { return s.shieldTime; }
    static float& aiUpdateDelta(SnakeObj& s) { return s._normalAIUpdateDelta; }
    static float& aiChangeDirDelta(SnakeObj& s) { return s._normalAIChangeDirDelta; }
    static float& botTimeEnlarge(SnakeObj& s) { return s.BotTimeEnlarge; }
};
} // namespace Arvella

namespace testutil {

struct FakeGame : Arvella::ISnakeGame {
    bool playing = false;
    bool outCamera = false;
    const engine::Node* outNode = nullptr; // this one node alone is out of view
    Arvella::SnakeObj* character = nullptr;
    int revives = 0, botShows = 0, orthoStarts = 0, orthoOvers = 0, flyScores = 0;
    float targetSpace = 1.0f;

    bool IsPlaying() const override { return playing; }
    bool IsOutCamera(const engine::Node& n, float) const override { return outCamera || &n == outNode; }
    Arvella::SnakeObj* Character() const override { return character; }
    void SetCharacter(Arvella::SnakeObj* s) override { character = s; }
    void CheckRevive() override { ++revives; }
    void ShowBot(Arvella::Food&) override { ++botShows; }
    void OrthoBotStart() override { ++orthoStarts; }
    void OrthoBotOver() override { ++orthoOvers; }
    void SetTargetSpace(float s) override { targetSpace = s; }
    void ShowFlyScore(Arvella::Food&, Arvella::SnakeHead&) override { ++flyScores; }
};

struct FakePopulation : Arvella::ISnakePopulation {
    std::vector<Arvella::SnakeObj*> despawned;
    void OnDeSpawn(Arvella::SnakeObj& obj) override { despawned.push_back(&obj); }
};

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _clock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
        _store = engine::PreferenceStore::SetCurrent(nullptr);
        engine::Random::Current().Seed(7);
        Arvella::MapInfo::Init(34);
        Arvella::Food::lastFlyScore = 0;
        Arvella::Food::lastAudioCandy = 0;
        Arvella::SnakeObj::HardScoreMul = 1.2f;
        Arvella::SnakeData::Ins().OnGameStart(Arvella::PlayMold::Endless);
        Arvella::MatchTemplates::Register(scene);

        engine::Node* poolNode = scene.CreateNode("Pools");
        poolNode->SetActive(false);
        pools = poolNode->AddComponent<Arvella::MonoPools>();
        pools->objList = Arvella::MatchTemplates::Keys();
        pools->originCount = 0;
        poolNode->SetActive(true);

        region = scene.CreateNode("Region")->AddComponent<Arvella::MapRegion>();
        region->Init();
        region->game = &game;
        Arvella::ISnakePopulation::SetCurrent(&population);
    }
    void TearDown() override {
        Arvella::ISnakePopulation::SetCurrent(nullptr);
        engine::PreferenceStore::SetCurrent(std::move(_store));
        engine::Clock::SetCurrent(std::move(_clock));
    }

    engine::SimulatedClock& Clock() { return static_cast<engine::SimulatedClock&>(engine::Clock::Current()); }

    // A 9-segment snake with its head at `at`, heading 0 (toward -y), its body above it,
    // registered where it lies, protection off unless `shielded`.
    Arvella::SnakeObj* MakeSnake(glm::vec2 at, bool player = false, bool shielded = false, int count = 9) {
        auto skin = std::make_shared<Arvella::SnakeSkin>(Arvella::SnakeSkin::Default());
        engine::Node* root = Arvella::MonoPoolSnake::SpawnSnakeObj(*pools, skin, count);
        auto* s = root->GetComponent<Arvella::SnakeObj>();
        root->SetPosition({at.x, at.y, 0.0f});
        Reindex(*s);
        s->isCharacter = player;
        if (player) game.character = s;
        s->IsShield = shielded;
        s->TurnDir(0.0f);
        return s;
    }
    void Reindex(Arvella::SnakeObj& s) {
        for (int i = 0; i < s.SegmentCount(); ++i)
            region->RefreshNodeRegion(Arvella::MapRegionType::REGION_TYPE_SNAKE, *s.Segment(i));
    }
    // Moves a segment to a world position and re-registers it.
    void Put(Arvella::SnakeObj& s, int index, glm::vec2 at) {
        s.PlaceSegment(index, {at.x, at.y, 0.0f});
        region->RefreshNodeRegion(Arvella::MapRegionType::REGION_TYPE_SNAKE, *s.Segment(index));
    }

    // A food item of `id` in play at `at`, at full size (scale 1).
    Arvella::Food* PlaceFood(Arvella::FoodId id, glm::vec2 at, bool dieFood = false) {
        engine::Node* piece = pools->Spawn(Arvella::MonoPoolSnake::FoodKey(id), nullptr);
        std::vector<glm::ivec2> cells;
        Arvella::MapRegion::GetCoverRegion(at, 0.0f, cells);
        engine::Node& cell = region->items[cells[0].x][cells[0].y]->GetNode();
        piece->SetParent(&cell, true);
        piece->SetPosition({at.x, at.y, 0.0f});
        piece->SetLocalScale(1.0f);
        auto* food = piece->GetComponent<Arvella::Food>();
        food->InitFoodType(dieFood);
        piece->SetLocalScale(1.0f);
        return food;
    }

    // Defeats a snake and clears the arena of everything, its body food included.
    void Discard(Arvella::SnakeObj& s) {
        s.BeDefeated();
        region->FoodReset();
        region->EntityReset();
    }

    int FoodInPlay() const {
        int n = 0;
        for (auto& column : region->items)
            for (auto* item : column) n += item->FoodCount();
        return n;
    }

    engine::Scene scene;
    Arvella::MonoPools* pools = nullptr;
    Arvella::MapRegion* region = nullptr;
    FakeGame game;
    FakePopulation population;

private:
    std::unique_ptr<engine::Clock> _clock;
    std::unique_ptr<engine::PreferenceStore> _store;
};

} // namespace testutil
