// The desktop host's splash screen takes every touch while it shows, and none from the moment
// its fade-out starts: taps on any part of it (the veil, the centre picture, the title) reach
// the game below at once.
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "host/PeloraPlatDesktop.h"

#include <gtest/gtest.h>

#include <string>

namespace {

glm::vec2 CentreOf(const engine::Node& node) {
    const auto* rt = node.GetComponent<engine::RectTransform>();
    return rt->LocalPointToScreen(rt->GetRect().Center());
}

TEST(SplashTouchTest, NoPartOfTheSplashTakesTouchesOnceItStartsFading) {
    engine::Scene scene;
    auto* events = scene.CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    engine::Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::RectTransform::Of(*canvas);
    engine::Node* game = scene.CreateNode("Game", canvas);
    engine::RectTransform::Of(*game)->StretchToParent();
    game->AddComponent<engine::Image>(); // the game's screen below, taking every touch

    Pelora::PeloraPlatDesktop host;
    scene.Frame(0.02f);
    engine::Node* splash = scene.FindPath("HostOverlay/HostSplash");
    ASSERT_NE(splash, nullptr);
    const char* parts[] = {"Head", "Head/Eyes", "Title", "Glow"};
    for (const char* part : parts) {
        engine::Node* node = splash->Find(part);
        ASSERT_NE(node, nullptr) << part;
        engine::Node* hit = events->Raycast(CentreOf(*node));
        EXPECT_TRUE(hit && (hit == splash || hit->IsChildOf(splash))) << part << " lets a touch through while showing";
    }

    host.AppSplashClose();
    ASSERT_FALSE(host.SplashShowing());
    ASSERT_NE(scene.FindPath("HostOverlay/HostSplash"), nullptr); // still fading, still drawn
    const glm::vec2 corner = CentreOf(*splash) + glm::vec2(300.0f, 500.0f);
    for (const char* part : parts) {
        engine::Node* hit = events->Raycast(CentreOf(*splash->Find(part)));
        EXPECT_EQ(hit, game) << part << " takes a touch, hit " << (hit ? hit->Path() : std::string("nothing"));
    }
    EXPECT_EQ(events->Raycast(corner), game);
    scene.Frame(0.02f);
    EXPECT_EQ(events->Raycast(CentreOf(*splash->Find("Head"))), game);
}

} // namespace
