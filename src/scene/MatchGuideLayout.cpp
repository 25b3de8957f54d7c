#include "scene/MatchGuideLayout.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/MatchGuide.h"

namespace Arvella {

MatchGuide* BuildMatchGuide(engine::Node& hudRoot, SnakeGame* game) {
    engine::Scene& scene = hudRoot.GetScene();
    engine::Node* node = scene.CreateNode("Guide", &hudRoot);
    auto* rt = engine::RectTransform::Of(*node);
    // Centred 160 units below the middle of the screen: on a portrait screen (960 units tall
    // or more) above the minimap, on a landscape one (720 tall) below the leaderboard and the
    // Timing clock, which it covered at a fixed height above the bottom.
    rt->SetAnchor({0.5f, 0.5f}, {660.0f, 170.0f});
    rt->anchoredPosition = {0.0f, -160.0f};
    engine::Node* panel = scene.CreateNode("Panel", node);
    engine::RectTransform::Of(*panel)->StretchToParent();
    auto* bg = panel->AddComponent<engine::Image>();
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    if (lib.Has("ui/panel_dark")) {
        bg->sprite = lib.Get("ui/panel_dark");
        if (bg->sprite && bg->sprite->HasBorder()) bg->type = engine::ImageType::Sliced;
    }
    bg->color = {1.0f, 1.0f, 1.0f, 0.92f};
    bg->raycastTarget = false; // the guide never takes the steering finger's touches
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    auto line = [&scene, panel](const char* name, float y, float height, float size) {
        engine::Node* n = scene.CreateNode(name, panel);
        auto* r = engine::RectTransform::Of(*n);
        r->SetAnchor({0.5f, 0.5f}, {620.0f, height});
        r->anchoredPosition = {0.0f, y};
        auto* t = n->AddComponent<engine::Text>();
        t->fontSize = size;
        t->bold = true;
        t->wrap = height > 60.0f; // the scheme's line may take two lines
        t->shrinkToFit = !t->wrap;
        t->raycastTarget = false;
        t->outlineColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.75f);
        return t;
    };
    engine::Text* text = line("TxtGuide", 22.0f, 84.0f, 30.0f);
    engine::Text* more = line("TxtMore", -52.0f, 44.0f, 24.0f);
    panel->SetActive(false);
    auto* guide = node->AddComponent<MatchGuide>();
    guide->game = game;
    guide->panel = panel;
    guide->label = text;
    guide->more = more;
    guide->group = group;
    return guide;
}

} // namespace Arvella
