/*
 * Derives the square arena's dimensions from the host's OS version and fits the background and
 * border strips to them. Init writes the shared statics first and only then looks for a live
 * component, so the numbers are set even when no component has awoken. Awake makes the newest
 * component the one that gets laid out.
 */
#include "arena/MapInfo.h"

#include "engine/core/Node.h"

namespace Arvella {

MapInfo* MapInfo::Ins = nullptr;

void MapInfo::Awake() { Ins = this; }

void MapInfo::OnDestroy() {
    // A component that has already been replaced leaves its successor's pointer alone.
    if (Ins == this) Ins = nullptr;
}

void MapInfo::Init(int appOsVersion) {
    OsVersion = appOsVersion;
    const bool small = appOsVersion < 23;
    NodeArea = small ? 3 : 5;
    MaxSnake = small ? 20 : 30;
    ReBornRadius = small ? 25.0f : 35.0f;
    RegionCoverRadius = small ? 3.5f : 5.5f;

    // NodeArea 5 gives a half side of 5 + 5 * 10 = 55 and 11 x 11 = 121 cells; NodeArea 3 gives 35
    // and 7 x 7 = 49.
    const int a = NodeDistanceHalf + NodeArea * NodeDistance;
    const auto af = static_cast<float>(a);
    GridRadius = af;
    GridWarn = af - 2.0f;
    leftTop = {-af, af};
    rightTop = {af, af};
    leftBot = {-af, -af};
    rightBot = {af, -af};
    GridCount = 2 * NodeArea + 1;
    Count = GridCount * GridCount;
    grid = {GridCount, GridCount};

    if (!Ins) return;
    if (Ins->bg) {
        Ins->bg->drawMode = engine::SpriteDrawMode::Tiled;
        Ins->bg->size = glm::vec2(2.0f * af + 20.0f);
    }
    // A border image is 5.12 units long at scale 1: g stretches it over the side plus 0.15 each end.
    const float g = (2.0f * af + 0.3f) / 5.12f;
    auto place = [](engine::SpriteRenderer* strip, glm::vec3 scale, glm::vec3 pos) {
        if (!strip) return;
        strip->GetNode().SetLocalScale(scale);
        strip->GetNode().SetPosition(pos);
    };
    place(Ins->left, {3.0f, g, 0.0f}, {-af, 0.0f, 0.0f});
    place(Ins->right, {3.0f, g, 0.0f}, {af, 0.0f, 0.0f});
    place(Ins->top, {g, 3.0f, 0.0f}, {0.0f, af, 0.0f});
    place(Ins->bottom, {g, 3.0f, 0.0f}, {0.0f, -af, 0.0f});
}

} // namespace Arvella
