#pragma once
// A snake in a match (the player's or an AI snake): a component on the snake's root node,
// whose children are its segments, head first and tail last. SnakeObjUpdate is its fixed
// step: speeding cost, power-up timers, protection, contact, AI decision, steering,
// movement, eating and growth, thickness, minimap dot.
#include "arena/ISnakeCatalog.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "framework/FoodId.h"
#include "match/CharacterOriginalData.h"
#include "match/MatchStep.h"
#include "match/SnakeBody.h"
#include "match/SnakeShield.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
}

namespace Arvella {

class Food;
class ISnakeGame;
class SnakeHead;
class SnakeNode;
class SnakeShield;
struct SnakeSkin;

class SnakeObj final : public engine::Component {
public:
    // Segments a snake has room for before its lists grow (a long snake of the standard arena).
    static constexpr size_t ChainRoom = 64;
    // --- rule constants
    static constexpr int rotSpeed = 270;
    static constexpr float SizeChangeInterval = 0.5f;
    static constexpr int SizeChangeMinLen = 40;
    static constexpr float NORMAL_AI_UPDATE_INTERVAL = 0.2f;
    static constexpr float HARD_AI_UPDATE_INTERVAL = 0.1f;
    // Points factor of hard AI snakes; reset to 1.2 at every match start.
    static inline float HardScoreMul = 1.2f;
    static constexpr CharacterOriginalData ThemeOriginal{1, false, 20, 0.25f, 0.1f};
    static constexpr CharacterOriginalData HomeOriginal{3, false, 9, 0.25f, 0.15f};
    static constexpr CharacterOriginalData PlayOriginal{3, true, 9, 0.2f, 0.16f};

    // --- state (the fields one match changes get their fresh values from ResetMatchState)
    std::shared_ptr<SnakeSkin> skin;
    std::string roleName;
    bool isCharacter, IsShield, isDie;
    float speed;
    glm::vec3 deltaMove;
    float space;
    std::vector<FoodId> eaten;
    int rank, score, nutrition;
    engine::Handle<engine::Node> minPoint;
    bool isGlow, isHard;
    float TargetSpeed;
    bool botMagnetic, botMultiply5, botRadar;
    bool botAccelerate, botAgility, botEnlarge;
    float targetScale;

    SnakeObj();

    SnakeHead* head() const { return _head; }
    const glm::vec3& direction() const { return _direction; }
    float TargetAngle() const { return targetAngle; }
    int SegmentCount() const;
    // Segment `index` (0 = head), or nullptr.
    SnakeNode* Segment(int index) const;
    SnakeShield* Shield() const { return shield; }
    // The segments' simulation state, in chain order (see SnakeBody).
    const SnakeBody& Body() const { return _body; }
    // Puts segment `index` (0 = head) at a world position at once, without a blend from
    // before; its grid record is taken again when next read (re-register it to move cells).
    void PlaceSegment(int index, glm::vec3 world);
    // Takes in a segment whose node was just put under the root before the tail: it starts
    // as a copy of the one ahead (where it stands, turned as it is), with scale `scale`.
    void InsertBeforeTail(SnakeNode& segment, glm::vec2 scale);
    bool IsDefeated() const { return _defeated; }

    // --- movement (one fixed step of the match `m`; the step's parts below take it too, and
    // when called alone take the match as it stands)
    void SnakeObjUpdate(const MatchStep& m = MatchStep::Current());
    void ChangeSpeed(float targetSpeed);
    void TurnDir(float dir);
    void SetGlow(bool glow, const ISnakeCatalog& catalog = ISnakeCatalog::Current());
    void ScaleUpdate(glm::vec3 scale);
    // Links a freshly assembled snake (segments exist and are registered).
    void OnBuild();
    void BuildNodeNext(int from);
    // Starts a built and placed snake: start scale, shield, a random wanted heading.
    void PlayStart();
    // Lays a snake out in a straight line from a preset (home and theme screens).
    static void ResetSnake(SnakeObj& obj, glm::vec2 head, const CharacterOriginalData& data);

    // --- eating and power-ups
    void CheckEatFood(const MatchStep& m = MatchStep::Current());
    void Eat(Food& food, const MatchStep& m = MatchStep::Current());
    void FXBottle(Food& food, const MatchStep& m = MatchStep::Current());
    void FxMagnetic();
    void FxMultiply5();
    void FxRadar();
    void FxAccelerate();
    void FxAgility();
    void FxEnlarge(const MatchStep& m = MatchStep::Current());
    void ResetBots();
    void BotUpdate(const MatchStep& m = MatchStep::Current());
    // Seconds left of a power-up (0 for a food id).
    float BotTime(FoodId id) const;

    // --- contact and defeat
    // True when a contact or a border crossing defeated a snake (this one, or the player's
    // snake head to head).
    bool CheckDie(const MatchStep& m = MatchStep::Current());
    void BeDefeated(const MatchStep& m = MatchStep::Current());

    // --- AI
    void AIUpdate(const MatchStep& m = MatchStep::Current());

    // Fields a reused snake object gets fresh from its spawn.
    void ResetForSpawn();
    // Every field one match changes back to what a newly made snake holds (construction
    // uses it too). For a snake out of play: the match tear-down resets its pooled snakes
    // so that the next match starts from snakes as a new world has them.
    void ResetMatchState();
    // Gives a held shield back to its pool and forgets it (the match tear-down too, which pools
    // snakes without defeating them: a stale pointer would later return a shield in use).
    void ReleaseShield() {
        if (shield) shield->DeSpawn();
        shield = nullptr;
    }

private:
    friend struct SnakeObjProbe; // tests reach the private counters through it

    void BodyUpdate(const MatchStep& m);
    void Steer(float dt);
    void CheckChangeSize(const MatchStep& m);
    void Grow(int n, const MatchStep& m);
    float BotDuration(FoodId id) const;

    SnakeHead* _head = nullptr;
    SnakeShield* shield = nullptr;
    // Per-match fields, set by ResetMatchState.
    float _warnRange, _viewRange;
    float _normalAIUpdateDelta, _normalAIChangeDirDelta;
    float BotTimeEnlarge, BotTimeMagnetic, BotTimeMul5;
    float BotTimeAccelerate, BotTimeAgility, BotTimeRadar;
    glm::vec3 _direction;
    float targetAngle;
    float lastSizeCheck;
    // The thickness every segment was given at the last check; NaN after the chain or the
    // segments' scale changed otherwise, when the next check looks at each segment again.
    float _appliedScale;
    // Every segment has the material of isGlow (until the chain changes).
    bool _glowApplied;
    float shieldTime;
    float posFollowDelta;
    int subScore;
    bool _defeated;

    // The head's move and the body's walk of one step, then the grid refreshes.
    void Move(const MatchStep& m);
    // Hands the body to the segments' nodes (a PrepareDraw hook: only drawn scenes pay).
    void DrawBody();
    // The root moved: every body segment's grid record is taken again when next read.
    void OnWorldMoved() override;
    void Awake() override;
    void OnDestroy() override;

    SnakeBody _body;
    std::vector<SnakeBody::Refresh> _refresh; // the walk's segments that may have left their cells
    int _drawHook = 0;
    // Reused buffers of the per-step grid queries.
    std::vector<glm::ivec2> _cells;
    std::vector<Food*> _eatenNow;
};

} // namespace Arvella
