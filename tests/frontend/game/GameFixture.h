#pragma once
// The whole game scene (GameScene::Build, whose shell the other fixtures share), headless,
// on a simulated clock with a fresh in-memory store and a scripted host; the activity has run its creation
// when SetUp returns.
#include "ShellFixture.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "framework/ToastUtil.h"
#include "framework/UIToast.h"
#include "host/PeloraBridge.h"
#include "host/PeloraPlatScripted.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testutil {

class GameFixture : public ::testing::Test {
protected:
    static constexpr float Step = 0.02f;

    void SetUp() override {
        globals.UseSimulatedClock();
        globals.UseStore(nullptr);
        engine::Random::Current().Seed(5);
        engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
        if (!lib.Has("ui/panel")) lib.Load(engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR));
        BeforeBuild();
        scene = std::make_unique<engine::Scene>();
        auto plat = std::make_unique<Pelora::PeloraPlatScripted>();
        host = plat.get();
        scene->CreateNode(Pelora::PeloraBridge::NodeName)->AddComponent<Pelora::PeloraBridge>(std::move(plat));
        w = Arvella::GameScene::Build(*scene);
        Frames(1);
    }
    void TearDown() override {
        scene.reset();
        Pelora::PeloraBridge::ClearCallbacks();
        globals.Restore();
    }
    // Runs before the scene exists (stored values a launch should find).
    virtual void BeforeBuild() {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(Step);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds / Step + 0.5f)); }

    engine::Node* Find(const std::string& path) const { return scene->FindPath(path); }
    bool Shown(const std::string& path) const {
        engine::Node* n = Find(path);
        return n && n->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        engine::Node* n = Find(path);
        engine::Text* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no label at " + path + ">";
    }
    static std::string ToastText() { return LastToastText(); }

    std::unique_ptr<engine::Scene> scene;
    Pelora::PeloraPlatScripted* host = nullptr;
    Arvella::GameWorld w;
    TestGlobals globals;
};

} // namespace testutil
