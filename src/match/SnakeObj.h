#pragma once
// A snake in a match (the player's or an AI snake): a component on the snake's root node,
// whose children are its segments, head first and tail last. SnakeObjUpdate is its fixed
// step: speeding cost, power-up timers, protection, contact, AI decision, steering,
// movement, eating and growth, thickness, minimap dot.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "match/CharacterOriginalData.h"
#include "match/FoodId.h"
#include "match/SnakeShield.h"

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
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
    static constexpr size_t ChainRoom = 256;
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

    // --- state
    std::shared_ptr<SnakeSkin> skin;
    std::string roleName;
    bool isCharacter = false;
    bool IsShield = false;
    bool isDie = false;
    float speed = 3.5f;
    glm::vec3 deltaMove{0.0f};
    float space = 1.0f;
    std::vector<FoodId> eaten;
    int rank = 0;
    int score = 0;
    int nutrition = 0;
    engine::Handle<engine::Node> minPoint;
    bool isGlow = true;
    bool isHard = false;
    float TargetSpeed = 3.5f;
    bool botMagnetic = false, botMultiply5 = false, botRadar = false;
    bool botAccelerate = false, botAgility = false, botEnlarge = false;
    float targetScale = 0.21f;

    SnakeObj();

    SnakeHead* head() const { return _head; }
    const glm::vec3& direction() const { return _direction; }
    float TargetAngle() const { return targetAngle; }
    int SegmentCount() const;
    // Segment `index` (0 = head), or nullptr.
    SnakeNode* Segment(int index) const;
    SnakeShield* Shield() const { return shield; }
    // The segments in chain order, as last linked by BuildNodeNext (empty once defeated),
    // with the objects the movement reads, so that it can fetch them ahead of use.
    struct ChainLink {
        SnakeNode* segment;
        engine::Node* node;
        engine::SpriteRenderer* sprite;
        // While the body is held (below): the local position the node was last given or read
        // at, which tells a move of the node by someone else from a stale placement.
        mutable glm::vec3 synced{0.0f};
        mutable bool reload = false; // the node changed since: take what changed from it
    };
    const std::vector<ChainLink>& Chain() const { return _chain; }

    // What a fixed step moves of a body segment (chain index 1 on; the head moves its own
    // node). While a snake moves in the grid under a plain root, its segments' placements are
    // held here, one small record each in chain order, and their nodes get them only when they
    // are drawn (a PrepareDraw hook) or when SyncBody is called: a step then touches the
    // records and the grid, not the nodes. Anything else reads a segment through SnakeNode
    // (GetPosition, GetRadius, Angles), which knows where its placement is.
    struct BodyState {
        glm::vec3 at{0.0f};            // local position under the root
        glm::vec2 turn{1.0f, 0.0f};    // (cos, sin) of the heading
        glm::vec2 prevAt{0.0f};        // the previous step's position and turn, drawn from
        glm::vec2 prevTurn{1.0f, 0.0f};
        glm::vec2 scale{1.0f};         // the node's local scale (x, y)
        glm::vec2 size{0.0f};          // the sprite's local size
        float boundsScale = 1.0f;
        int slot = -1;                 // the segment's grid record
    };
    // True when segment `index` (1 on) of this chain is held, with `segment` at that place.
    bool Holds(size_t index, const SnakeNode* segment) const {
        return index > 0 && index < _body.size() && _chain[index].segment == segment;
    }
    // The held placement of segment `index`, after any change to its node was taken in.
    const BodyState& Held(size_t index) const;
    // The held segment's world position and heading as its node would give them.
    glm::vec3 HeldPosition(size_t index) const;
    glm::vec2 HeldAxes(size_t index) const; // world matrix entries m00 and m10
    // Hands the held placements to the nodes (nothing when they have them already).
    void SyncBody();
    // A held segment's node was changed by someone else (its world watcher heard it).
    void NoteHeldNodeChanged(size_t index);
    bool IsDefeated() const { return _defeated; }

    // --- movement (one fixed step; `now` is the caller's clock and is not needed)
    void SnakeObjUpdate(int64_t now);
    // Ask for what a step reads first from memory, for a walk over many snakes that calls
    // these a few snakes ahead, each on what the one before brought: the snake object itself,
    // then the root, the head and the arrays it points to, then the head's node and face.
    void PrefetchSelf() const;
    void PrefetchParts() const;
    void PrefetchHead() const;
    void ChangeSpeed(float targetSpeed);
    void TurnDir(float dir);
    void SetGlow(bool glow);
    void ScaleUpdate(glm::vec3 scale);
    // Links a freshly assembled snake (segments exist and are registered).
    void OnBuild();
    void BuildNodeNext(int from);
    // Starts a built and placed snake: start scale, shield, a random wanted heading.
    void PlayStart();
    // Lays a snake out in a straight line from a preset (home and theme screens).
    static void ResetSnake(SnakeObj& obj, glm::vec2 head, const CharacterOriginalData& data);

    // --- eating and power-ups
    void CheckEatFood();
    void Eat(Food& food);
    void FXBottle(Food& food);
    void FxMagnetic();
    void FxMultiply5();
    void FxRadar();
    void FxAccelerate();
    void FxAgility();
    void FxEnlarge();
    void ResetBots();
    void BotUpdate();
    // Seconds left of a power-up (0 for a food id).
    float BotTime(FoodId id) const;

    // --- contact and defeat
    // True when a contact or a border crossing defeated a snake (this one, or the player's
    // snake head to head).
    bool CheckDie();
    void BeDefeated();

    // --- AI
    void AIUpdate();

    // Fields a reused snake object gets fresh from its spawn.
    void ResetForSpawn();
    // Gives a held shield back to its pool and forgets it: the match tear-down pools snakes
    // without defeating them, and a stale pointer would later return a shield in use.
    void ReleaseShield() {
        if (shield) shield->DeSpawn();
        shield = nullptr;
    }

private:
    friend class MonoPoolSnake;
    friend struct SnakeObjProbe; // tests reach the private counters through it

    static ISnakeGame* Game();
    void BodyUpdate();
    void Steer();
    void CheckChangeSize();
    void Grow(int n);
    float BotDuration(FoodId id) const;

    SnakeHead* _head = nullptr;
    SnakeShield* shield = nullptr;
    float _warnRange = 3.0f;
    float _viewRange = 5.0f;
    float _normalAIUpdateDelta = 0.0f;
    float _normalAIChangeDirDelta = 0.0f;
    float BotTimeEnlarge = 0, BotTimeMagnetic = 0, BotTimeMul5 = 0;
    float BotTimeAccelerate = 0, BotTimeAgility = 0, BotTimeRadar = 0;
    glm::vec3 _direction{0.0f};
    float targetAngle = 0.0f;
    float lastSizeCheck = 0.0f;
    // The thickness every segment was given at the last check; NaN after the chain or the
    // segments' scale changed otherwise, when the next check looks at each segment again.
    float _appliedScale = NAN;
    // Every segment has the material of isGlow (until the chain changes).
    bool _glowApplied = false;
    float shieldTime = 4.0f;
    float posFollowDelta = 0.2f;
    int subScore = 0;
    bool _defeated = false;

    friend class SnakeNode; // the walk moves the held body

    // Holds the body when it can be (see BodyState), else lets it go back to the nodes; true
    // when it is held. Called by the walk before it moves the body.
    bool HoldBody();
    void ReleaseBody();
    void LoadHeld(size_t index) const;
    // The part of a held state that changes without a move: scale, picture size, bounds scale.
    void LoadShape(size_t index) const;
    void TakeReloads() const;
    void Awake() override;
    void OnDestroy() override;

    std::vector<ChainLink> _chain;
    // Held body states, index for index with the chain (entry 0, the head's, is unused); empty
    // while the nodes hold the body. Mutable: reading a segment takes in a change to its node.
    mutable std::vector<BodyState> _body;
    mutable bool _bodyReload = false; // some link has reload set
    bool _bodyUnsynced = false;       // the nodes are behind the held states
    int64_t _bodyStamp = -1;          // the fixed step of the last walk (the nodes' snapshot stamp)
    int _drawHook = 0;
    // Reused buffers of the per-step grid queries.
    std::vector<glm::ivec2> _cells;
    std::vector<Food*> _eatenNow;
};

} // namespace Arvella
