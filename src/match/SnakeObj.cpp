/*
 * Runs one snake through a match: a fixed step counts down its power-ups and shield, tests
 * contact, steers, moves the head and lets the body follow, then eats and resizes. The body holds
 * the placement of the segments behind the head, while the child nodes carry their order, pictures
 * and pooling, so both must list the same segments in the same order. OnBuild must run once the
 * child nodes are attached and before the first step, since it finds the head and fills the body.
 * Defeat turns the segments into food, returns the nodes to their pools and leaves the snake idle
 * until it is built again.
 */
#include "match/SnakeObj.h"

#include "arena/Food.h"
#include "arena/ISnakeCatalog.h"
#include "arena/ISnakeGame.h"
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "arena/SnakeConfig.h"
#include "arena/SnakeSkin.h"
#include "engine/core/Intrinsics.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ExtendNode.h"
#include "framework/StorageSnake.h"
#include "match/Heading.h"
#include "match/ISnakePopulation.h"
#include "match/MinMap.h"
#include "match/SnakeAssembly.h"
#include "match/SnakeData.h"
#include "match/SnakeFood.h"
#include "match/SnakeHead.h"
#include "match/SnakeShield.h"

#include <algorithm>
#include <cmath>

namespace Arvella {

SnakeObj::SnakeObj() {
    ResetMatchState();
    eaten.reserve(64); // a while of eating without growing the list
    _cells.reserve(16);
    _body.Reserve(ChainRoom); // a long snake of the standard arena
    _refresh.reserve(16);
    _eatenNow.reserve(16);
}

int SnakeObj::SegmentCount() const { return static_cast<int>(GetNode().ChildCount()); }

// Null past either end, which BuildNodeNext relies on to find the tail.
SnakeNode* SnakeObj::Segment(int index) const {
    if (index < 0 || index >= SegmentCount()) return nullptr;
    return GetNode().Child(static_cast<size_t>(index))->GetComponent<SnakeNode>();
}

void SnakeObj::ResetMatchState() {
    roleName.clear();
    isCharacter = IsShield = isDie = false;
    speed = 3.5f;
    deltaMove = glm::vec3(0.0f);
    space = 1.0f;
    eaten.clear();
    rank = score = nutrition = 0;
    isGlow = true;
    isHard = false;
    TargetSpeed = 3.5f;
    botMagnetic = botMultiply5 = botRadar = botAccelerate = botAgility = botEnlarge = false;
    targetScale = 0.21f;
    _warnRange = 3.0f;
    _viewRange = 5.0f;
    _normalAIUpdateDelta = _normalAIChangeDirDelta = 0.0f;
    BotTimeEnlarge = BotTimeMagnetic = BotTimeMul5 = 0.0f;
    BotTimeAccelerate = BotTimeAgility = BotTimeRadar = 0.0f;
    _direction = glm::vec3(0.0f);
    targetAngle = 0.0f;
    lastSizeCheck = 0.0f;
    // NaN differs from every number, itself included, so the next size check is sure to compare
    // all segments with targetScale.
    _appliedScale = NAN;
    _glowApplied = false;
    shieldTime = 4.0f;
    posFollowDelta = 0.2f;
    subScore = 0;
    _defeated = false;
    _body.Clear();
}

// Lighter than ResetMatchState: targetScale, the power-up counters and the shield time keep their
// values here.
void SnakeObj::ResetForSpawn() {
    ResetBots();
    rank = 0;
    score = 0;
    nutrition = 0;
    isHard = false;
    speed = 3.5f;
    isCharacter = false;
    eaten.clear();
    isDie = false;
    _defeated = false;
    _body.Clear();
}

// ---------------------------------------------------------------- the fixed step

void SnakeObj::SnakeObjUpdate(const MatchStep& m) {
    if (_defeated || !_head) return;
    const float dt = m.dt;

    // Speeding costs 2 points on every third speeding step, nothing with the accelerate power-up.
    if (speed > 3.6f && score >= 1) {
        if (subScore % 3 == 0 && !botAccelerate) score -= 2;
        ++subScore;
    }

    BotUpdate(m);

    if (IsShield) {
        shieldTime -= dt;
        if (shieldTime < 0.0f && shield) {
            IsShield = false;
            // A snake that is speeding keeps its glow when the shield ends, since ChangeSpeed
            // lights it from 3.6 up.
            if (TargetSpeed < 3.6f && m.catalog) SetGlow(false, *m.catalog);
            ReleaseShield();
        }
    }

    BodyUpdate(m);
    // BodyUpdate may have ended in BeDefeated, which has already dropped the head and the map dot.
    if (_defeated) return;

    posFollowDelta += dt;
    // The dot moves about five times a second. OnBuild starts the counter at 1.0, so the first
    // step places the dot at once, and without a dot the counter is not reset.
    if (posFollowDelta >= 0.2f) {
        engine::Node* dot = minPoint.Get();
        if (dot && _head) {
            const glm::vec3 h = _head->GetNode().Position();
            dot->SetLocalPosition(glm::vec3(MinMap::ToMap(glm::vec2(h)), 0.0f));
            posFollowDelta = 0.0f;
            if (subScore > 1000000) subScore = 0;
        }
    }
}

void SnakeObj::BodyUpdate(const MatchStep& m) {
    isDie = CheckDie(m);
    // Steer and Move use _head unchecked, and BeDefeated sets it to null, so nothing below may run
    // after a defeat of this snake. Contact is tested before the move and food after it, at the
    // head's new place.
    if (isDie) return;
    if (!isCharacter) AIUpdate(m);
    Steer(m.dt);
    deltaMove = _direction * (speed * m.dt);
    Move(m);
    CheckEatFood(m);
    CheckChangeSize(m);
}

void SnakeObj::Steer(float dt) {
    float heading = _head->Angles().z;
    // On target, _direction from the last turn stays in force.
    if (std::fabs(heading - targetAngle) < 0.0001f) return;
    const float allowed = dt * static_cast<float>(rotSpeed) * (botAgility ? 1.5f : 1.0f);
    // Shorter arc: the signed difference reduced into (-180, 180].
    float diff = std::fmod(targetAngle - heading, 360.0f);
    // From 170 to -170 the raw difference is -340, which becomes 20, so the head turns on through
    // 180 instead of all the way back. From 270 to -90 it is a full turn, which reduces to 0, and
    // the heading is simply rewritten as -90.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    // The last part of a turn lands exactly on the target; adding the full allowance would swing
    // past it and back.
    if (std::fabs(diff) < allowed) heading = targetAngle;
    else heading += diff > 0.0f ? allowed : -allowed;
    _head->SetHeading(heading);
    _direction = Heading::ToVector(heading);
}

void SnakeObj::CheckChangeSize(const MatchStep& m) {
    lastSizeCheck += m.dt;
    if (lastSizeCheck < SizeChangeInterval) return;
    // Skips the walk while the thickness is unchanged. BuildNodeNext and ScaleUpdate set
    // _appliedScale to NaN, so new or rescaled segments are compared one by one at the next check.
    if (targetScale != _appliedScale) {
        engine::Node& head = _head->GetNode();
        const glm::vec3 s = head.LocalScale();
        if (s.x != targetScale || s.y != targetScale) head.SetLocalScale({targetScale, targetScale, s.z});
        for (size_t i = 1; i < _body.Size(); ++i) {
            const glm::vec2 b = _body.Scale(i);
            if (b.x == targetScale && b.y == targetScale) continue;
            _body.SetScale(i, {targetScale, targetScale});
            // The node of a body segment doesn't place it, so the grid has to be told here that
            // its record is out of date.
            if (m.grid) m.grid->Grid().MarkStale(*_body.Segment(i));
        }
        _appliedScale = targetScale;
    }
    if (SegmentCount() >= SizeChangeMinLen) {
        // A thickness of 0.31 gives a space of 1.12, and 1.05 for the player's target space. Move
        // divides by space, so a thicker snake follows more loosely.
        space = 1.0f + (targetScale - 0.21f) * 1.2f;
        if (isCharacter)
            if (m.game) m.game->SetTargetSpace(1.0f + (targetScale - 0.21f) * 0.5f);
    }
}

void SnakeObj::ChangeSpeed(float targetSpeed) {
    TargetSpeed = targetSpeed;
    speed = targetSpeed;
    SetGlow(targetSpeed >= 3.6f);
}

void SnakeObj::TurnDir(float dir) { targetAngle = dir; }

// Does nothing when the wanted glow is already on the segments. That holds because BuildNodeNext
// clears _glowApplied whenever it links the chain anew.
void SnakeObj::SetGlow(bool glow, const ISnakeCatalog& catalog) {
    if (_glowApplied && glow == isGlow) return; // every segment has its picture's material already
    isGlow = glow;
    _glowApplied = true;
    const engine::Material* material = glow ? catalog.GlowMaterial() : catalog.NormalMaterial();
    engine::Node& root = GetNode();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        engine::Node* child = root.Child(i);
        // The body names the segments in order (no component search) while it matches the nodes.
        SnakeNode* seg = i < _body.Size() && &_body.Segment(i)->GetNode() == child ? _body.Segment(i) : child->GetComponent<SnakeNode>();
        engine::SpriteRenderer* sr = seg && seg->Sprite() ? seg->Sprite() : child->GetComponent<engine::SpriteRenderer>();
        if (sr) sr->material = material;
    }
}

// Sets the thickness directly and leaves targetScale alone, so a caller that wants it to last must
// set targetScale too; otherwise the next size check brings the segments back to the old value.
void SnakeObj::ScaleUpdate(glm::vec3 scale) {
    _appliedScale = NAN;
    if (_head) _head->GetNode().SetLocalScale(scale);
    MapRegion* region = MapRegion::Ins();
    // Starts at 1 because the head at index 0 keeps its scale in its node.
    for (size_t i = 1; i < _body.Size(); ++i) {
        _body.SetScale(i, glm::vec2(scale));
        if (region) region->Grid().MarkStale(*_body.Segment(i));
    }
}

// ---------------------------------------------------------------- the body

void SnakeObj::Awake() {
    GetNode().SetWorldWatcher(this);
    // The hook's lambda holds this, so OnDestroy has to remove it before the object goes.
    _drawHook = GetNode().GetScene().AddHook(engine::FrameHook::PrepareDraw, [this] { DrawBody(); });
}

void SnakeObj::OnDestroy() {
    // Another watcher may have taken the place since Awake; that one must stay.
    if (GetNode().WorldWatcher() == this) GetNode().SetWorldWatcher(nullptr);
    if (_drawHook) GetNode().GetScene().RemoveHook(_drawHook);
    _drawHook = 0;
}

// Body placements are local to the root, so when the root moves, scales or turns, the segments
// shift in the world though none of their own data changed. The grid's records of them are then
// out of date.
void SnakeObj::OnWorldMoved() {
    MapRegion* region = MapRegion::Ins();
    if (!region) return;
    for (size_t i = 1; i < _body.Size(); ++i) region->Grid().MarkStale(*_body.Segment(i));
}

void SnakeObj::DrawBody() {
    // Only a snake in play, whose body names its children (a pooled one's may not).
    const engine::Node& root = GetNode();
    if (_defeated || !root.ActiveInHierarchy() || _body.Size() != root.ChildCount()) return;
    _body.Draw(root.GetScene().GetTime().fixedAlpha);
}

void SnakeObj::Move(const MatchStep& m) {
    // Fraction of the gap to the segment ahead that each segment covers in this step.
    const float k = 0.333f / (glm::length(deltaMove) + 0.21f);
    // With a head step of 0.07 at speed 3.5 and space 1, k is about 1.19 and t about 0.36; at
    // space 1.12 t falls to about 0.32. The upper limit of 1 keeps a segment from overshooting the
    // one ahead.
    const float t = std::clamp(k * (speed * 0.086f) / space, 0.0f, 1.0f);
    MapRegion* region = m.grid;
    engine::Node& head = _head->GetNode();
    const glm::vec3 from = head.Position();
    head.SetPosition(from + deltaMove);
    const glm::mat4& world = head.LocalToWorld();
    // A glm matrix is stored by columns, and the fourth one holds the translation, here the head's
    // new world position.
    const glm::vec2 to(world[3]);
    // Each moved segment notes its new placement in the grid at once; the few that may have
    // left their cells re-register after the walk, from the tail back to the head.
    bool headRefresh = false;
    float headRadius = 0.0f;
    if (region) {
        headRadius = _head->RadiusFrom(world);
        int slot = -1;
        // The head needs to re-register only if Note did not settle it and it may have left its
        // cell.
        headRefresh = !region->Grid().Note(*_head, slot, to, headRadius) && !SnakeBody::StaysInCell(glm::vec2(from), to, headRadius);
    }
    _refresh.clear();
    // With different counts the indices no longer name the same segments, so the body stays where
    // it is and the mismatch is logged; the head has moved by then.
    if (_body.Size() == GetNode().ChildCount()) {
        // Given in the root's space, like the rest of the body, and before Follow, so that the
        // first segment already chases the head's new place.
        _body.SetHeadAt(head.LocalPosition());
        _body.Follow(GetNode().LocalToWorld(), t, region ? &region->Grid() : nullptr, _refresh);
    } else {
        engine::Log().error("SnakeObj.Move: '{}' has {} segments, its body {}", roleName, GetNode().ChildCount(), _body.Size());
    }
    for (size_t i = _refresh.size(); i-- > 0;)
        region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *_refresh[i].segment, _refresh[i].to, _refresh[i].radius);
    if (headRefresh) region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *_head, to, headRadius);
}

void SnakeObj::PlaceSegment(int index, glm::vec3 world) {
    if (index < 0 || index >= SegmentCount()) return;
    const auto i = static_cast<size_t>(index);
    if (index == 0 || i >= _body.Size()) { // the head moves its node
        engine::Node& n = *GetNode().Child(i);
        n.SetPosition(world);
        // Without this the jump would be drawn as a glide from the old place.
        n.ResetInterpolation();
        return;
    }
    const glm::vec3 local = GetNode().InverseTransformPoint(world);
    // Only the place changes; the segment keeps the turn it had.
    _body.Place(i, local, _body.Turn(i));
    if (MapRegion* region = MapRegion::Ins()) region->Grid().MarkStale(*_body.Segment(i));
}

// Expects the new node to be a child already, just before the tail, while the body is still one
// entry short. With 10 children and 9 body entries, the segment must be child 8 and goes into the
// body at 8, with the tail moving to 9. Otherwise nothing is changed and the error is logged.
void SnakeObj::InsertBeforeTail(SnakeNode& segment, glm::vec2 scale) {
    const int n = SegmentCount();
    if (n < 3 || _body.Size() + 1 != static_cast<size_t>(n) || GetNode().Child(static_cast<size_t>(n - 2)) != &segment.GetNode()) {
        engine::Log().error("InsertBeforeTail: the segment is not the one before the tail of '{}'", roleName);
        return;
    }
    const auto at = static_cast<size_t>(n - 2);
    // A copy turned to the angle of the one ahead as its node would give it.
    const glm::vec2 turn = _body.Turn(at - 1);
    // With three segments the one ahead is the head, whose angle is in its node rather than in the
    // body.
    const float degrees = at - 1 == 0 ? _head->GetNode().LocalEulerAngles().z : engine::Node::AngleOfTurn(turn.x, turn.y);
    _body.InsertCopy(at, segment, GetNode().LocalToWorld(), degrees, scale);
    // Starts one ahead of the new segment, because that one's next still points at the tail.
    BuildNodeNext(n - 3);
}

// ---------------------------------------------------------------- linking and start

void SnakeObj::OnBuild() {
    IsShield = true;
    shieldTime = 4.0f;
    posFollowDelta = 1.0f;
    TargetSpeed = 3.5f;
    _defeated = false;
    // If child 0 is missing or no SnakeHead, _head is null and SnakeObjUpdate returns at once.
    _head = GetNode().ChildCount() > 0 ? GetNode().Child(0)->GetComponent<SnakeHead>() : nullptr;
    if (!_head) engine::Log().error("SnakeObj.OnBuild: child 0 carries no SnakeHead");
    // The body starts where the freshly placed nodes stand.
    _body.Clear();
    for (int i = 0; i < SegmentCount(); ++i) {
        SnakeNode* s = Segment(i);
        if (!s) {
            engine::Log().error("SnakeObj.OnBuild: segment {} carries no SnakeNode", i);
            // A gap would shift the index of every later segment, so the body is emptied instead.
            // Its size then differs from the child count, and DrawBody and the following in Move
            // leave it alone.
            _body.Clear();
            break;
        }
        _body.Append(*s);
    }
    // Comes after the body is filled: once bound, a segment answers for its place through the body
    // at its index.
    BuildNodeNext(0);
    ISnakeGame* game = MatchStep::Current().game;
    minPoint = game ? game->BuildMinPoint(*this) : nullptr;
    // BuildNodeNext has just cleared _glowApplied, so the material is set even if isGlow was true
    // already.
    SetGlow(true);
}

void SnakeObj::BuildNodeNext(int from) {
    const int n = SegmentCount();
    if (from < 0 || from >= n) return;
    _appliedScale = NAN; // the new segments have their own thickness until the next check
    _glowApplied = false; // and, maybe, another material
    // The segments before `from` keep their links.
    SnakeNode* s = Segment(from);
    for (int i = from; s; ++i) {
        SnakeNode* behind = Segment(i + 1);
        s->next = behind;
        s = behind;
    }
    // Must follow the loop, since OnBuild walks the next links to bind the segments behind. The
    // tail's next was set to null there, which ends that walk.
    if (SnakeNode* first = Segment(from)) first->OnBuild(from);
}

void SnakeObj::PlayStart() {
    ScaleUpdate(SnakeConfig::OriginalScale);
    space = 1.0f;
    // Matches the thickness just applied, so the next size check finds nothing to change.
    targetScale = SnakeConfig::OriginalScale.x;
    ReleaseShield(); // a second start keeps one shield
    // The shield sits on child 3, so at least four segments are needed. BeDefeated has to release
    // it because that node goes back to the pool.
    if (SegmentCount() > 3)
        if (MonoPools* pools = MonoPoolSnake::Pools()) shield = MonoPoolSnake::SpawnShield(*pools, *GetNode().Child(3));
    // The head doesn't jump to this angle; Steer turns it there over the next steps.
    targetAngle = engine::Random::Current().Range(-180.0f, 180.0f);
    if (_head) _head->GetNode().ResetInterpolation();
    // Together with the head's reset above, keeps the first picture from blending in places from
    // before the start.
    _body.ResetBlend();
}

void SnakeObj::ResetSnake(SnakeObj& obj, glm::vec2 head, const CharacterOriginalData& data) {
    obj.ResetBots();
    if (obj.head()) ExtendNode::ClearActions(obj.head(), true);
    obj.speed = static_cast<float>(data.speed);
    engine::Node& root = obj.GetNode();
    root.SetLocalScale({data.scale, data.scale, 1.0f});
    MapRegion* region = MapRegion::Ins();
    int n = obj.SegmentCount();
    if (n < data.count) {
        MonoPools* pools = MonoPoolSnake::Pools();
        // Growing copies the segment before the tail, one at a time. From 9 to 12, child 7 is the
        // first source, its copy becomes child 8 and the tail moves to 9. Below three segments
        // that source would be the head or missing, hence the n >= 3.
        while (pools && n >= 3 && n < data.count) {
            engine::Node* src = root.Child(static_cast<size_t>(n - 2));
            engine::Node* copy = pools->Spawn(src->Name(), nullptr);
            auto* seg = copy ? copy->GetComponent<SnakeNode>() : nullptr;
            if (!seg) {
                // A spawned node that carries no SnakeNode goes straight back, so it isn't left
                // outside both the pool and the snake.
                if (copy) MonoPoolSnake::DeSpawn(copy);
                break;
            }
            copy->SetParent(&root, false);
            copy->SetSiblingIndex(n - 1); // just before the last segment
            auto* from = src->GetComponent<engine::SpriteRenderer>();
            auto* to = copy->GetComponent<engine::SpriteRenderer>();
            if (from && to) {
                to->color = from->color;
                to->material = from->material;
            }
            obj.InsertBeforeTail(*seg, obj._body.Scale(static_cast<size_t>(n - 2)));
            ++n;
        }
    } else {
        // Keeps segments 0 to 7 and the tail: of 12 segments, 10, 9 and 8 go, which leaves 9.
        // Going from the back keeps the lower indices valid while entries disappear.
        for (int i = n - 2; i >= 8; --i) {
            SnakeNode* seg = obj.Segment(i);
            if (!seg) continue;
            if (region) {
                // Both registrations are dropped while the segment is still bound, because DeSpawn
                // clears its link to the snake.
                region->snakeMap.Erase(seg->EntityId());
                region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_SNAKE, *seg);
            }
            seg->DeSpawn();
            // The body has to lose the same index as the nodes, or the two lists no longer match.
            obj._body.Erase(static_cast<size_t>(i));
        }
        obj.BuildNodeNext(0); // segment 7 must not keep pointing at a returned one
    }
    for (int i = 0; i < obj.SegmentCount(); ++i) {
        // Each segment keeps its depth; only x and y are laid out anew, in a straight line upward
        // from the head.
        const float z = root.Child(static_cast<size_t>(i))->Position().z;
        obj.PlaceSegment(i, {head.x, head.y + data.distance * static_cast<float>(i), z});
    }
}

// ---------------------------------------------------------------- eating

void SnakeObj::CheckEatFood(const MatchStep& m) {
    MapRegion* region = m.grid;
    if (!region || !_head) return;
    SpatialGrid& grid = region->Grid();
    const std::optional<SpatialGrid::Placement> at = grid.CurrentOf(*_head);
    // The head eats beyond its own rim: 0.4 further, or 1.2 with the magnet. An item counts as
    // reached when this circle overlaps the item's own.
    const float reach = (at ? at->radius : _head->GetRadius()) + (botMagnetic ? 1.2f : 0.4f);
    const glm::vec2 h = at ? at->pos : glm::vec2(_head->GetPosition());
    _cells.clear();
    _eatenNow.clear();
    MapRegion::GetCoverRegion(h, reach, _cells);
    for (const glm::ivec2& cell : _cells) {
        for (const SpatialGrid::Entry& e : region->GetFoodsInRegion(cell.y, cell.x)) {
            // The grid's record of the item answers first: most items are out of reach.
            if (const SpatialGrid::Placement* p = grid.Current(e.slot))
                if (SurelyBeyond(p->pos - h, reach + p->radius) || !(glm::length(p->pos - h) < reach + p->radius)) continue;
            const int id = e.id;
            Food* food = region->foodMap.Find(id);
            if (!food || food->isBeEat) continue;
            const glm::vec3 f = food->GetPosition();
            if (glm::length(glm::vec2(f.x, f.y) - h) < reach + food->GetRadius()) {
                // Leaves the map at once, so the same item met again in another cell is not found
                // and can't be eaten twice.
                region->foodMap.Erase(id);
                Eat(*food, m);
                _eatenNow.push_back(food);
            }
        }
    }
    // Waits until the walk is over, because removing an item changes the cell lists the loops
    // above run through.
    for (Food* food : _eatenNow) region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_FOOD, *food);
}

void SnakeObj::Eat(Food& food, const MatchStep& m) {
    // Taken before the meal adds segments; Grow works from this length.
    const int n = SegmentCount();
    food.OnBeEat(_head->GetNode().Position());
    if (isCharacter) { // the player's meals show their score and sound
        if (Food::TakeFlyScore() && m.game) m.game->ShowFlyScore(food, *_head);
        Food::PlayFoodSound(food.foodType());
    }
    const float mul = isHard ? HardScoreMul : 1.0f;
    int points = static_cast<int>(static_cast<float>(SnakeFood::FoodScore(food.fid)) * mul);
    if (static_cast<int>(food.fid) < 15) {
        // What a defeated snake left feeds only half its points, rounded down, so 7 points give 3.
        // Nutrition is added before the multiplier: such an item worth 10 gives 5 nutrition but 50
        // points of score with the multiplier on.
        nutrition += food.foodType() == FoodType::DIE_BODY ? points / 2 : points;
        eaten.push_back(food.fid);
        if (botMultiply5) points *= 5;
    } else if (isCharacter) {
        if (m.game) m.game->ShowBot(food);
    }
    score += points;
    Grow(n, m);
    FXBottle(food, m);
}

void SnakeObj::Grow(int n, const MatchStep& m) {
    int w = 9;
    if (n <= SizeChangeMinLen) {
        // A match snake has at least 9 segments; the floor keeps the divisor positive.
        const int c = std::max(1, 2 * n - 16);
        // Growth needs at least 19 nutrition and at least c. For n = 12 in this branch c is 8, so
        // a nutrition of 20 gives q = 2, leaves 4, adds 0.002 to the thickness and asks for 14
        // segments.
        if (!(nutrition < 19 || nutrition < c)) {
            const int q = nutrition / c;
            nutrition -= q * c;
            targetScale += static_cast<float>(q) * 0.001f;
            w = n + q;
        }
    } else {
        const float twoN = 2.0f * static_cast<float>(n);
        // The price of a segment rises with length and thickness: n = 100 at 0.31 gives 202 / 1.2,
        // about 168, and about 84 for the player. With 200 nutrition an AI snake gains one segment
        // and the player two, and both keep 32.
        float c = ((targetScale - 0.21f) / 0.1f * twoN * 0.01f + twoN) / 1.2f;
        if (isCharacter) c *= 0.5f;
        if (!(c > static_cast<float>(nutrition))) {
            const int q = static_cast<int>(static_cast<float>(nutrition) / c);
            nutrition -= static_cast<int>(c * static_cast<float>(q));
            // From a thickness of 1.0 on, the snake grows in length only. The player gains half as
            // much thickness per segment, which balances the halved price.
            if (targetScale < 1.0f) targetScale += static_cast<float>(q) * 0.0035f * (isCharacter ? 0.5f : 1.0f);
            w = n + q;
        }
    }
    if (w > n)
        if (m.pools) MonoPoolSnake::SpawnSnakeNode(*m.pools, *this, w);
    if (isCharacter) {
        SnakeData::Ins().SetScore(score);
        SnakeData::Ins().SetWeight(w);
    }
}

// ---------------------------------------------------------------- power-ups

float SnakeObj::BotDuration(FoodId id) const {
    if (!isCharacter) return SnakeConfig::GetBotTime(id);
    // The player's time depends on the stored level: 8 s at level 0, 12 s at level 5.
    return 8.0f + 0.8f * static_cast<float>(StorageSnake::GetBotLvl(id, 0));
}

// Picking up the same kind again restarts its time instead of adding to it. Ordinary food falls
// through to the default and has no effect here.
void SnakeObj::FXBottle(Food& food, const MatchStep& m) {
    switch (food.fid) {
    case FoodId::BotMagnetic: FxMagnetic(); break;
    case FoodId::BotMultiply5: FxMultiply5(); break;
    case FoodId::BotRadar: FxRadar(); break;
    case FoodId::BotAccelerate: FxAccelerate(); break;
    case FoodId::BotAgility: FxAgility(); break;
    case FoodId::BotEnlarge: FxEnlarge(m); break;
    default: break;
    }
}

void SnakeObj::FxMagnetic() {
    botMagnetic = true;
    BotTimeMagnetic = BotDuration(FoodId::BotMagnetic);
}
void SnakeObj::FxMultiply5() {
    botMultiply5 = true;
    BotTimeMul5 = BotDuration(FoodId::BotMultiply5);
}
void SnakeObj::FxRadar() {
    botRadar = true;
    BotTimeRadar = BotDuration(FoodId::BotRadar);
}
void SnakeObj::FxAccelerate() {
    botAccelerate = true;
    BotTimeAccelerate = BotDuration(FoodId::BotAccelerate);
}
void SnakeObj::FxAgility() {
    botAgility = true;
    BotTimeAgility = BotDuration(FoodId::BotAgility);
}
void SnakeObj::FxEnlarge(const MatchStep& m) {
    botEnlarge = true;
    if (!isCharacter) return; // no counter and no effect for AI snakes
    BotTimeEnlarge = BotDuration(FoodId::BotEnlarge);
    if (m.game) m.game->OrthoBotStart();
}

// Clears the flags but not the counters. One left above 0 runs on in BotUpdate and ends by
// clearing a flag that is already down.
void SnakeObj::ResetBots() {
    botMagnetic = botMultiply5 = botRadar = botAccelerate = botAgility = botEnlarge = false;
}

void SnakeObj::BotUpdate(const MatchStep& m) {
    const float dt = m.dt;
    auto tick = [dt](float& counter, bool& flag) {
        // True only in the step where a counter runs out. With 0.01 left and a step of 0.02 it
        // drops to -0.01, clears the flag and returns true; the next call stops here, so the zoom
        // is ended once.
        if (counter <= 0.0f) return false;
        counter -= dt;
        if (counter > 0.0f) return false;
        flag = false;
        return true;
    };
    // Only the player's camera zooms; a leftover counter of a reused AI object leaves it alone.
    if (tick(BotTimeEnlarge, botEnlarge) && isCharacter)
        if (m.game) m.game->OrthoBotOver();
    tick(BotTimeMagnetic, botMagnetic);
    tick(BotTimeMul5, botMultiply5);
    tick(BotTimeAccelerate, botAccelerate);
    tick(BotTimeAgility, botAgility);
    tick(BotTimeRadar, botRadar);
}

// May read slightly below 0 after the time is up, since the last subtraction is kept.
float SnakeObj::BotTime(FoodId id) const {
    switch (id) {
    case FoodId::BotMagnetic: return BotTimeMagnetic;
    case FoodId::BotMultiply5: return BotTimeMul5;
    case FoodId::BotRadar: return BotTimeRadar;
    case FoodId::BotAccelerate: return BotTimeAccelerate;
    case FoodId::BotAgility: return BotTimeAgility;
    case FoodId::BotEnlarge: return BotTimeEnlarge;
    default: return 0.0f;
    }
}

// ---------------------------------------------------------------- contact and defeat

bool SnakeObj::CheckDie(const MatchStep& m) {
    MapRegion* region = m.grid;
    if (!region || !_head) return false;
    SpatialGrid& grid = region->Grid();
    const std::optional<SpatialGrid::Placement> at = grid.CurrentOf(*_head);
    const glm::vec2 h = at ? at->pos : glm::vec2(_head->GetPosition());
    const float headRadius = at ? at->radius : _head->GetRadius();
    // A shield spares the snake contact with others, but the border test below still applies.
    if (!IsShield) {
        const SpatialGrid::Block block = grid.BlockOf(*_head).value_or(SpatialGrid::Block{});
        for (int row = block.rowMin; row <= block.rowMax; ++row) {
            for (int col = block.colMin; col <= block.colMax; ++col) {
                for (const SpatialGrid::Entry& e : region->GetSnakeNodesInRegion(row, col)) {
                    // The entry and the grid's record of the segment answer first: most are this
                    // snake's own or out of reach.
                    if (e.owner == this) continue;
                    if (const SpatialGrid::Placement* p = grid.Current(e.slot)) {
                        const float reach = headRadius + p->radius;
                        if (SurelyBeyond(p->pos - h, reach) || !(glm::length(p->pos - h) < reach)) continue;
                    }
                    SnakeNode* seg = region->snakeMap.Find(e.id);
                    if (!seg) continue;
                    SnakeObj* other = seg->obj;
                    // Shielded snakes are passed over on both sides: a shielded one neither falls
                    // by contact nor brings down another.
                    if (!other || other == this || other->IsShield) continue;
                    const glm::vec3 s = seg->GetPosition();
                    if (!(glm::length(glm::vec2(s.x, s.y) - h) < headRadius + seg->GetRadius())) continue;
                    // When this head meets the player's head, the player falls; touching any other
                    // segment defeats the snake whose step this is.
                    if (other->isCharacter && seg == other->head()) {
                        other->BeDefeated(m);
                    } else {
                        const bool byPlayer = other->isCharacter;
                        BeDefeated(m);
                        // An AI snake that ran into the player's body counts as one kill for the
                        // player.
                        if (byPlayer) StorageSnake::AddKillers(1);
                    }
                    engine::Log().error("Snake Be Defeated");
                    // Has to leave the loops at once, because the defeat has removed segments from
                    // the cell lists being walked.
                    return true;
                }
            }
        }
    }
    const float g = MapInfo::GridRadius;
    // Tests the head's centre, not its rim, so a head may stick out of the arena by up to its
    // radius.
    if (h.x < -g || h.x > g || h.y < -g || h.y > g) {
        BeDefeated(m);
        return true;
    }
    return false;
}

void SnakeObj::BeDefeated(const MatchStep& m) {
    if (_defeated) {
        engine::Log().warn("BeDefeated: the snake '{}' was defeated already", roleName);
        return;
    }
    // Set before the nodes are returned, so a second call stops at the guard above and can't
    // return them twice.
    _defeated = true;
    MapRegion* region = m.grid;
    ISnakeGame* game = m.game;
    // Must come before the segments are returned, while they still have their places and their
    // snake.
    if (region) // the body becomes food, segment by segment
        for (size_t i = 0; i < GetNode().ChildCount(); ++i)
            if (const auto* seg = GetNode().Child(i)->GetComponent<SnakeNode>()) region->AddSnakeFood(*seg);
    if (game) game->DestroyMinPoint(minPoint.Get());
    minPoint.Reset();
    // Released here rather than left to notice it: the pooled segment it sits on may be
    // reused by a new snake within this very step.
    ReleaseShield();
    engine::Node& root = GetNode();
    // Runs from the back, so that children leaving the root don't shift those still to be visited.
    for (size_t i = root.ChildCount(); i-- > 0;) {
        engine::Node* child = root.Child(i);
        if (auto* seg = child->GetComponent<SnakeNode>()) {
            if (region) {
                region->snakeMap.Erase(seg->EntityId());
                region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_SNAKE, *seg);
            }
            seg->DeSpawn();
        } else {
            MonoPoolSnake::DeSpawn(child);
        }
    }
    // The head's node is back in its pool and may serve another snake, so the pointer must not
    // outlive this call.
    _head = nullptr;
    _body.Clear();
    MonoPoolSnake::DeSpawn(&root);
    if (isCharacter && game) {
        game->CheckRevive();
        // Cleared only if the game still names this snake, so another one set in the meantime
        // stays.
        if (game->Character() == this) game->SetCharacter(nullptr);
    }
    if (ISnakePopulation* population = ISnakePopulation::Current()) population->OnDeSpawn(*this);
    // Comes last, because the revive check above depends on it and OnDeSpawn still receives the
    // snake with its role.
    isCharacter = false;
}

} // namespace Arvella
