/*
 * Gives a test a complete match that it can move forward step by step and check for consistency.
 * SetUp keeps the current clock and preference store and puts its own in their place. The test
 * then calls Build, starts a match through w.game and advances it with Frames, while the recorder
 * counts what the controller asks of the end screens. TearDown destroys the scene before it puts
 * the kept objects back. The pointers in w lead into that scene, so they are usable only from
 * Build until the scene is reset.
 */
#pragma once
// A whole headless match world (arena, grid, pools, camera, population, controller, HUD) on
// a simulated clock with a seeded random source and a fresh in-memory preference store.
// The match-end screens are a recorder.
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/MonoPools.h"
#include "match/BuilderAI.h"
#include "match/IMatchEndFlow.h"
#include "match/SnakeData.h"
#include "match/SnakeDebug.h"
#include "match/SnakeGame.h"
#include "match/SnakeObj.h"
#include "scene/MatchScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace testutil {

struct RecordingFlow : Arvella::IMatchEndFlow {
    int revives = 0, gameOvers = 0, exits = 0;
    bool takeRevive = false;
    void ShowRevive(Arvella::SnakeGame& game) override {
        ++revives;
        // Answers from inside the call, so OnReviveOk runs before ShowRevive returns. Otherwise
        // the offer stays unanswered until the test acts.
        if (takeRevive) game.OnReviveOk();
    }
    void ShowGameOver(Arvella::SnakeGame&) override { ++gameOvers; }
    void ShowExitConfirm(Arvella::SnakeGame&) override { ++exits; }
};

class WorldFixture : public ::testing::Test {
protected:
    static constexpr float Step = 0.02f;

    void SetUp() override {
        _clock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
        _store = engine::PreferenceStore::SetCurrent(nullptr);
        engine::Random::Current().Seed(11);
        // SnakeData and HardScoreMul are shared by the whole process, so values left by an earlier
        // test are overwritten here.
        Arvella::SnakeData::Ins().OnGameStart(Arvella::PlayMold::Endless);
        Arvella::SnakeObj::HardScoreMul = 1.2f;
    }
    void TearDown() override {
        scene.reset();
        engine::PreferenceStore::SetCurrent(std::move(_store));
        engine::Clock::SetCurrent(std::move(_clock));
        // MapInfo is shared too, and a test may have chosen another osVersion, so the default of
        // Build is put back.
        Arvella::MapInfo::Init(34);
    }

    // Builds the world; the first match starts only when asked.
    void Build(int osVersion = 34) {
        scene = std::make_unique<engine::Scene>();
        Arvella::MatchSceneOptions o;
        o.osVersion = osVersion;
        o.endFlow = &flow;
        o.startNow = false;
        w = Arvella::BuildMatchScene(*scene, o);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(Step);
    }
    std::string Invariants() const {
        return Arvella::MatchInvariants::Check(
            {w.region, w.pools, &w.builder->snakes, &w.builder->GetNode(), Arvella::MapInfo::MaxSnake});
    }
    // The cast is unchecked and holds only between SetUp and TearDown, while the simulated clock
    // is the current one.
    engine::SimulatedClock& Clock() { return static_cast<engine::SimulatedClock&>(engine::Clock::Current()); }

    std::unique_ptr<engine::Scene> scene;
    RecordingFlow flow;
    Arvella::MatchWorld w;

private:
    std::unique_ptr<engine::Clock> _clock;
    std::unique_ptr<engine::PreferenceStore> _store;
};

} // namespace testutil
