#pragma once
// The arena's dimensions: a square centred on the origin, cut into square cells.
// The statics are computed once by Init and constant afterwards.
#include "engine/core/Component.h"
#include "engine/render/SpriteRenderer.h"

#include <glm/glm.hpp>

namespace Arvella {

class MapInfo : public engine::Component {
public:
    static MapInfo* Ins;

    // Scene references laid out by Init (any may be null).
    engine::SpriteRenderer* bg = nullptr;
    engine::SpriteRenderer* left = nullptr;
    engine::SpriteRenderer* right = nullptr;
    engine::SpriteRenderer* top = nullptr;
    engine::SpriteRenderer* bottom = nullptr;

    static inline float GridRadius = 0;
    static inline float GridWarn = 0;
    static inline glm::vec2 leftTop{0.0f}, rightTop{0.0f}, leftBot{0.0f}, rightBot{0.0f};
    static inline int NodeDistance = 10;
    static inline int NodeDistanceHalf = 5;
    static inline int NodeArea = 5;
    static inline int GridCount = 11;
    static inline int Count = 121;
    static inline glm::ivec2 grid{11, 11};
    static inline float ReBornRadius = 35;
    static inline float RegionCoverRadius = 5.5f;
    static inline int MaxSnake = 30;
    static inline int OsVersion = 34; // what the last Init was given

    // Computes every value for the host's OS version (below 23: the small arena) and lays
    // out the background and border sprites of Ins, when it exists.
    static void Init(int appOsVersion);

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Arvella
