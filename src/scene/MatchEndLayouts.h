#pragma once
// The templates of the revive offer, the match result, the level-up and the exit
// confirmation dialogs, in the game's art.
namespace engine {
class Scene;
}

namespace Arvella {

class MatchEndLayouts {
public:
    MatchEndLayouts() = delete;

    static constexpr const char* Revive = "DlgRevive";
    static constexpr const char* GameOver = "DlgGameOver";
    static constexpr const char* GameExit = "DlgGameExit";
    static constexpr const char* LvlUp = "DlgLvlUp";

    static void Register(engine::Scene& scene);
};

} // namespace Arvella
