#include "match/SnakeObj.h"

#include "arena/Food.h"
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "arena/SnakeSkin.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ExtendNode.h"
#include "framework/StorageSnake.h"
#include "match/Heading.h"
#include "match/ISnakeCatalog.h"
#include "match/ISnakeGame.h"
#include "match/ISnakePopulation.h"
#include "match/MinMap.h"
#include "match/SnakeConfig.h"
#include "match/SnakeData.h"
#include "match/SnakeFood.h"
#include "match/SnakeHead.h"
#include "match/SnakeShield.h"

#include <algorithm>
#include <cmath>

namespace Arvella {

SnakeObj::SnakeObj() {
    eaten.reserve(1024); // a long life's worth of food, so that eating rarely allocates
    _cells.reserve(64);
    _eatenNow.reserve(64);
    _chain.reserve(ChainRoom);
    _body.reserve(ChainRoom);
}

ISnakeGame* SnakeObj::Game() {
    MapRegion* region = MapRegion::Ins();
    return region ? region->game : nullptr;
}

int SnakeObj::SegmentCount() const { return static_cast<int>(GetNode().ChildCount()); }

SnakeNode* SnakeObj::Segment(int index) const {
    if (index < 0 || index >= SegmentCount()) return nullptr;
    return GetNode().Child(static_cast<size_t>(index))->GetComponent<SnakeNode>();
}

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
    _body.clear();
    _bodyReload = false;
    _bodyUnsynced = false;
}

// ---------------------------------------------------------------- the fixed step

void SnakeObj::SnakeObjUpdate(int64_t /*now*/) {
    if (_defeated || !_head) return;
    const float dt = engine::Time::FixedDeltaTime();

    // Speeding costs 2 points on every third speeding step, nothing with the accelerate power-up.
    if (speed > 3.6f && score >= 1) {
        if (subScore % 3 == 0 && !botAccelerate) score -= 2;
        ++subScore;
    }

    BotUpdate();

    if (IsShield) {
        shieldTime -= dt;
        if (shieldTime < 0.0f && shield) {
            IsShield = false;
            if (TargetSpeed < 3.6f) SetGlow(false);
            shield->DeSpawn();
            shield = nullptr;
        }
    }

    BodyUpdate();
    if (_defeated) return;

    posFollowDelta += dt;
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

void SnakeObj::PrefetchSelf() const {
    const char* self = reinterpret_cast<const char*>(this);
    for (size_t at = 0; at < sizeof(SnakeObj); at += 64) __builtin_prefetch(self + at);
}

void SnakeObj::PrefetchParts() const {
    GetNode().PrefetchPlacement();
    if (_head) {
        __builtin_prefetch(_head);
        __builtin_prefetch(&_head->boundsScale);
    }
    if (!_chain.empty()) __builtin_prefetch(_chain.data());
    if (_body.size() > 1) __builtin_prefetch(&_body[1]);
}

void SnakeObj::PrefetchHead() const {
    if (!_head) return;
    const engine::Node& head = _head->GetNode();
    head.PrefetchPlacement();
    for (size_t i = 0; i < head.ChildCount(); ++i) head.Child(i)->PrefetchPlacement(); // the face
}

void SnakeObj::BodyUpdate() {
    isDie = CheckDie();
    if (isDie) return;
    if (!isCharacter) AIUpdate();
    Steer();
    deltaMove = _direction * (speed * engine::Time::FixedDeltaTime());
    _head->Move(nullptr);
    CheckEatFood();
    CheckChangeSize();
}

void SnakeObj::Steer() {
    float heading = _head->Angles().z;
    if (std::fabs(heading - targetAngle) < 0.0001f) return;
    const float allowed = engine::Time::FixedDeltaTime() * static_cast<float>(rotSpeed) * (botAgility ? 1.5f : 1.0f);
    // Shorter arc: the signed difference reduced into (-180, 180].
    float diff = std::fmod(targetAngle - heading, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    if (std::fabs(diff) < allowed) heading = targetAngle;
    else heading += diff > 0.0f ? allowed : -allowed;
    _head->SetHeading(heading);
    _direction = Heading::ToVector(heading);
}

void SnakeObj::CheckChangeSize() {
    lastSizeCheck += engine::Time::FixedDeltaTime();
    if (lastSizeCheck < SizeChangeInterval) return;
    if (targetScale != _appliedScale) {
        engine::Node& root = GetNode();
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            if (i + 8 < root.ChildCount()) root.Child(i + 8)->PrefetchPlacement();
            engine::Node* seg = root.Child(i);
            const glm::vec3 s = seg->LocalScale();
            if (s.x != targetScale || s.y != targetScale) seg->SetLocalScale({targetScale, targetScale, s.z});
        }
        _appliedScale = targetScale;
    }
    if (SegmentCount() >= SizeChangeMinLen) {
        space = 1.0f + (targetScale - 0.21f) * 1.2f;
        if (isCharacter)
            if (ISnakeGame* game = Game()) game->SetTargetSpace(1.0f + (targetScale - 0.21f) * 0.5f);
    }
}

void SnakeObj::ChangeSpeed(float targetSpeed) {
    TargetSpeed = targetSpeed;
    speed = targetSpeed;
    SetGlow(targetSpeed >= 3.6f);
}

void SnakeObj::TurnDir(float dir) { targetAngle = dir; }

void SnakeObj::SetGlow(bool glow) {
    if (_glowApplied && glow == isGlow) return; // every segment has its picture's material already
    isGlow = glow;
    _glowApplied = true;
    const ISnakeCatalog& catalog = ISnakeCatalog::Current();
    const engine::Material* material = glow ? catalog.GlowMaterial() : catalog.NormalMaterial();
    engine::Node& root = GetNode();
    const bool linked = _chain.size() == root.ChildCount();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        engine::Node* child = root.Child(i);
        engine::SpriteRenderer* sr = linked && _chain[i].node == child ? _chain[i].sprite : nullptr;
        if (!sr) {
            auto* seg = child->GetComponent<SnakeNode>();
            sr = seg && seg->mRender ? seg->mRender : child->GetComponent<engine::SpriteRenderer>();
        }
        if (sr) sr->material = material;
    }
}

void SnakeObj::ScaleUpdate(glm::vec3 scale) {
    _appliedScale = NAN;
    engine::Node& root = GetNode();
    for (size_t i = 0; i < root.ChildCount(); ++i) root.Child(i)->SetLocalScale(scale);
}

// ---------------------------------------------------------------- the held body

void SnakeObj::Awake() {
    _drawHook = GetNode().GetScene().AddHook(engine::FrameHook::PrepareDraw, [this] { SyncBody(); });
}

void SnakeObj::OnDestroy() {
    if (_drawHook) GetNode().GetScene().RemoveHook(_drawHook);
    _drawHook = 0;
}

bool SnakeObj::HoldBody() {
    MapRegion* region = MapRegion::Ins();
    const size_t n = _chain.size();
    if (!region || n < 2 || _body.size() > n) {
        ReleaseBody();
        return false;
    }
    if (_body.empty()) _body.emplace_back(); // the head's entry, unused
    for (size_t i = _body.size(); i < n; ++i) {
        const ChainLink& link = _chain[i];
        // Only a registered segment hears of changes to its node (it is the node's watcher).
        if (!link.segment || !link.node || !region->PlacementOf(*link.segment) || link.node->WorldWatcher() != link.segment) {
            ReleaseBody();
            return false;
        }
        _body.emplace_back();
        LoadHeld(i);
    }
    if (_bodyReload) TakeReloads();
    return true;
}

void SnakeObj::ReleaseBody() {
    SyncBody();
    _body.clear();
    _bodyReload = false;
}

void SnakeObj::LoadHeld(size_t i) const {
    const ChainLink& link = _chain[i];
    engine::Node& n = *link.node;
    BodyState& b = _body[i];
    b.at = n.LocalPosition();
    b.turn = n.TurnZ();
    b.prevAt = {b.at.x, b.at.y};
    b.prevTurn = b.turn;
    LoadShape(i);
    b.slot = -1; // found by the first grid note
    link.synced = b.at;
    link.reload = false;
    n.LocalToWorld(); // arms the watcher for the next change
}

void SnakeObj::LoadShape(size_t i) const {
    const ChainLink& link = _chain[i];
    BodyState& b = _body[i];
    b.scale = glm::vec2(link.node->LocalScale());
    const engine::SpriteRenderer* sprite = link.segment->Sprite();
    b.size = sprite ? sprite->LocalSize() : glm::vec2(0.0f);
    b.boundsScale = link.segment->boundsScale;
}

void SnakeObj::TakeReloads() const {
    _bodyReload = false;
    for (size_t i = 1; i < _body.size(); ++i) {
        const ChainLink& link = _chain[i];
        if (!link.reload) continue;
        link.reload = false;
        engine::Node& n = *link.node;
        // A node placed by someone else is taken as it stands, without a blend from before;
        // one whose scale or picture changed keeps its held placement.
        if (n.LocalPosition() != link.synced) {
            LoadHeld(i);
            continue;
        }
        LoadShape(i);
        n.LocalToWorld(); // arms the watcher for the next change
    }
}

const SnakeObj::BodyState& SnakeObj::Held(size_t index) const {
    if (_bodyReload) TakeReloads();
    return _body[index];
}

glm::vec3 SnakeObj::HeldPosition(size_t index) const {
    const BodyState& b = Held(index);
    // The root's world matrix times the local position, with the products and sums of a
    // node's own world matrix (see Node::RecomputeWorld).
    const glm::mat4& m = GetNode().LocalToWorld();
    glm::vec3 w;
    for (int r = 0; r < 3; ++r) w[r] = m[0][r] * b.at.x + m[1][r] * b.at.y + m[2][r] * b.at.z + m[3][r];
    return w;
}

glm::vec2 SnakeObj::HeldAxes(size_t index) const {
    const BodyState& b = Held(index);
    const glm::mat4& m = GetNode().LocalToWorld();
    const float a = b.turn.x * b.scale.x, c = -b.turn.y * b.scale.y;
    const float bb = b.turn.y * b.scale.x, d = b.turn.x * b.scale.y;
    return {m[0][0] * a + m[1][0] * bb, m[0][0] * c + m[1][0] * d};
}

void SnakeObj::SyncBody() {
    if (_bodyReload) TakeReloads();
    if (!_bodyUnsynced) return;
    _bodyUnsynced = false;
    const engine::Node& root = GetNode();
    for (size_t i = 1; i < _body.size(); ++i) {
        const ChainLink& link = _chain[i];
        // Only nodes still in their places in this snake (a torn-down snake's are not).
        if (i >= root.ChildCount() || root.Child(i) != link.node) continue;
        const BodyState& b = _body[i];
        link.node->PlaceStepped({b.prevAt.x, b.prevAt.y, b.at.z}, b.prevTurn, _bodyStamp, b.at, b.turn.x, b.turn.y);
        link.synced = b.at;
    }
}

void SnakeObj::NoteHeldNodeChanged(size_t index) {
    if (index >= _chain.size()) return;
    _chain[index].reload = true;
    _bodyReload = true;
}

// ---------------------------------------------------------------- linking and start

void SnakeObj::OnBuild() {
    IsShield = true;
    shieldTime = 4.0f;
    posFollowDelta = 1.0f;
    TargetSpeed = 3.5f;
    _defeated = false;
    _head = GetNode().ChildCount() > 0 ? GetNode().Child(0)->GetComponent<SnakeHead>() : nullptr;
    if (!_head) engine::Log().error("SnakeObj.OnBuild: child 0 carries no SnakeHead");
    BuildNodeNext(0);
    ISnakeGame* game = Game();
    minPoint = game ? game->BuildMinPoint(*this) : nullptr;
    SetGlow(true);
}

void SnakeObj::BuildNodeNext(int from) {
    const int n = SegmentCount();
    if (from < 0 || from >= n) return;
    _appliedScale = NAN; // the new segments have their own thickness until the next check
    _glowApplied = false; // and, maybe, another material
    // The segments before `from` keep their places; the chain array is renewed from there,
    // and so are the held states (their nodes were handed theirs before the chain changed).
    _chain.resize(std::min(_chain.size(), static_cast<size_t>(from)));
    _body.resize(std::min(_body.size(), static_cast<size_t>(from)));
    for (int i = static_cast<int>(_chain.size()); i < n; ++i) {
        SnakeNode* s = Segment(i);
        _chain.push_back({s, s ? &s->GetNode() : nullptr, s ? s->GetNode().GetComponent<engine::SpriteRenderer>() : nullptr});
    }
    for (int i = from; i <= n - 2; ++i)
        if (SnakeNode* s = _chain[static_cast<size_t>(i)].segment) s->next = _chain[static_cast<size_t>(i) + 1].segment;
    if (SnakeNode* last = _chain.back().segment) last->next = nullptr;
    if (SnakeNode* s = _chain[static_cast<size_t>(from)].segment) s->OnBuild(from);
}

void SnakeObj::PlayStart() {
    ScaleUpdate(SnakeConfig::OriginalScale);
    space = 1.0f;
    targetScale = SnakeConfig::OriginalScale.x;
    if (shield) { // a second start keeps one shield
        shield->DeSpawn();
        shield = nullptr;
    }
    if (SegmentCount() > 3)
        if (MonoPools* pools = MonoPoolSnake::Pools()) shield = MonoPoolSnake::SpawnShield(*pools, *GetNode().Child(3));
    targetAngle = engine::Random::Shared().Range(-180.0f, 180.0f);
    engine::Node& root = GetNode();
    for (size_t i = 0; i < root.ChildCount(); ++i) root.Child(i)->ResetInterpolation();
}

void SnakeObj::ResetSnake(SnakeObj& obj, glm::vec2 head, const CharacterOriginalData& data) {
    obj.ReleaseBody(); // the segments are copied and placed through their nodes below
    obj.ResetBots();
    if (obj.head()) ExtendNode::ClearActions(obj.head(), true);
    obj.speed = static_cast<float>(data.speed);
    engine::Node& root = obj.GetNode();
    root.SetLocalScale({data.scale, data.scale, 1.0f});
    MapRegion* region = MapRegion::Ins();
    int n = obj.SegmentCount();
    if (n < data.count) {
        MonoPools* pools = MonoPoolSnake::Pools();
        while (pools && n >= 2 && n < data.count) {
            engine::Node* src = root.Child(static_cast<size_t>(n - 2));
            engine::Node* copy = pools->Spawn(src->Name(), nullptr);
            if (!copy) break;
            copy->SetParent(&root, false);
            copy->SetSiblingIndex(n - 1); // just before the last segment
            copy->SetPosition(src->Position());
            copy->SetLocalEulerAngles(src->LocalEulerAngles());
            copy->SetLocalScale(src->LocalScale());
            auto* from = src->GetComponent<engine::SpriteRenderer>();
            auto* to = copy->GetComponent<engine::SpriteRenderer>();
            if (from && to) {
                to->color = from->color;
                to->material = from->material;
            }
            ++n;
            obj.BuildNodeNext(n - 3);
        }
    } else {
        for (int i = n - 2; i >= 8; --i) {
            SnakeNode* seg = obj.Segment(i);
            if (!seg) continue;
            if (region) {
                region->snakeMap.Erase(seg->EntityId());
                region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_SNAKE, *seg);
            }
            seg->DeSpawn();
        }
        obj.BuildNodeNext(0); // segment 7 must not keep pointing at a returned one
    }
    for (int i = 0; i < obj.SegmentCount(); ++i) {
        engine::Node* seg = root.Child(static_cast<size_t>(i));
        seg->SetPosition({head.x, head.y + data.distance * static_cast<float>(i), seg->Position().z});
        seg->ResetInterpolation();
    }
}

// ---------------------------------------------------------------- eating

void SnakeObj::CheckEatFood() {
    MapRegion* region = MapRegion::Ins();
    if (!region || !_head) return;
    const MapRegion::Placement* at = region->CurrentOf(*_head);
    const float reach = (at ? at->radius : _head->GetRadius()) + (botMagnetic ? 1.2f : 0.4f);
    const glm::vec2 h = at ? at->pos : glm::vec2(_head->GetPosition());
    _cells.clear();
    _eatenNow.clear();
    MapRegion::GetCoverRegion(h, reach, _cells);
    for (const glm::ivec2& cell : _cells) {
        const MapRegion::IdList& ids = region->GetFoodsInRegion(cell.y, cell.x);
        const MapRegion::IdList& slots = region->GetFoodSlotsInRegion(cell.y, cell.x);
        for (size_t i = 0; i < ids.size(); ++i) {
            // The grid's record of the item answers first: most items are out of reach.
            if (const MapRegion::Placement* p = region->Current(slots[i]))
                if (SurelyBeyond(p->pos - h, reach + p->radius) || !(glm::length(p->pos - h) < reach + p->radius)) continue;
            const int id = ids[i];
            Food* food = region->foodMap.Find(id);
            if (!food || food->isBeEat) continue;
            const glm::vec3 f = food->GetPosition();
            if (glm::length(glm::vec2(f.x, f.y) - h) < reach + food->GetRadius()) {
                region->foodMap.Erase(id);
                Eat(*food);
                _eatenNow.push_back(food);
            }
        }
    }
    for (Food* food : _eatenNow) region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_FOOD, *food);
}

void SnakeObj::Eat(Food& food) {
    const int n = SegmentCount();
    food.OnBeEat(*_head, isCharacter);
    const float mul = isHard ? HardScoreMul : 1.0f;
    int points = static_cast<int>(static_cast<float>(SnakeFood::FoodScore(food.fid)) * mul);
    if (static_cast<int>(food.fid) < 15) {
        nutrition += food.foodType() == FoodType::DIE_BODY ? points / 2 : points;
        eaten.push_back(food.fid);
        if (botMultiply5) points *= 5;
    } else if (isCharacter) {
        if (ISnakeGame* game = Game()) game->ShowBot(food);
    }
    score += points;
    Grow(n);
    FXBottle(food);
}

void SnakeObj::Grow(int n) {
    int w = 9;
    if (n <= SizeChangeMinLen) {
        // A match snake has at least 9 segments; the floor keeps the divisor positive.
        const int c = std::max(1, 2 * n - 16);
        if (!(nutrition < 19 || nutrition < c)) {
            const int q = nutrition / c;
            nutrition -= q * c;
            targetScale += static_cast<float>(q) * 0.001f;
            w = n + q;
        }
    } else {
        const float twoN = 2.0f * static_cast<float>(n);
        float c = ((targetScale - 0.21f) / 0.1f * twoN * 0.01f + twoN) / 1.2f;
        if (isCharacter) c *= 0.5f;
        if (!(c > static_cast<float>(nutrition))) {
            const int q = static_cast<int>(static_cast<float>(nutrition) / c);
            nutrition -= static_cast<int>(c * static_cast<float>(q));
            if (targetScale < 1.0f) targetScale += static_cast<float>(q) * 0.0035f * (isCharacter ? 0.5f : 1.0f);
            w = n + q;
        }
    }
    if (w > n)
        if (MonoPools* pools = MonoPoolSnake::Pools()) MonoPoolSnake::SpawnSnakeNode(*pools, *this, w);
    if (isCharacter) {
        SnakeData::Ins().SetScore(score);
        SnakeData::Ins().SetWeight(w);
    }
}

// ---------------------------------------------------------------- power-ups

float SnakeObj::BotDuration(FoodId id) const {
    if (!isCharacter) return SnakeConfig::GetBotTime(id);
    return 8.0f + 0.8f * static_cast<float>(StorageSnake::GetBotLvl(id, 0));
}

void SnakeObj::FXBottle(Food& food) {
    switch (food.fid) {
    case FoodId::BotMagnetic: FxMagnetic(); break;
    case FoodId::BotMultiply5: FxMultiply5(); break;
    case FoodId::BotRadar: FxRadar(); break;
    case FoodId::BotAccelerate: FxAccelerate(); break;
    case FoodId::BotAgility: FxAgility(); break;
    case FoodId::BotEnlarge: FxEnlarge(); break;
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
void SnakeObj::FxEnlarge() {
    botEnlarge = true;
    if (!isCharacter) return; // no counter and no effect for AI snakes
    BotTimeEnlarge = BotDuration(FoodId::BotEnlarge);
    if (ISnakeGame* game = Game()) game->OrthoBotStart();
}

void SnakeObj::ResetBots() {
    botMagnetic = botMultiply5 = botRadar = botAccelerate = botAgility = botEnlarge = false;
}

void SnakeObj::BotUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    auto tick = [dt](float& counter, bool& flag) {
        if (counter <= 0.0f) return false;
        counter -= dt;
        if (counter > 0.0f) return false;
        flag = false;
        return true;
    };
    // Only the player's camera zooms; a leftover counter of a reused AI object leaves it alone.
    if (tick(BotTimeEnlarge, botEnlarge) && isCharacter)
        if (ISnakeGame* game = Game()) game->OrthoBotOver();
    tick(BotTimeMagnetic, botMagnetic);
    tick(BotTimeMul5, botMultiply5);
    tick(BotTimeAccelerate, botAccelerate);
    tick(BotTimeAgility, botAgility);
    tick(BotTimeRadar, botRadar);
}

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

bool SnakeObj::CheckDie() {
    MapRegion* region = MapRegion::Ins();
    if (!region || !_head) return false;
    const MapRegion::Placement* at = region->CurrentOf(*_head);
    const glm::vec2 h = at ? at->pos : glm::vec2(_head->GetPosition());
    const float headRadius = at ? at->radius : _head->GetRadius();
    if (!IsShield) {
        const std::vector<glm::ivec2>& cells = region->GetEntityRegion(_head->EntityId());
        for (const glm::ivec2& cell : cells) {
            const MapRegion::IdList& ids = region->GetSnakeNodesInRegion(cell.y, cell.x);
            const MapRegion::IdList& slots = region->GetSnakeSlotsInRegion(cell.y, cell.x);
            for (size_t i = 0; i < ids.size(); ++i) {
                // The grid's record of the segment answers first: most are this snake's own
                // or out of reach.
                if (const MapRegion::Placement* p = region->Current(slots[i])) {
                    if (p->owner == this) continue;
                    const float reach = headRadius + p->radius;
                    if (SurelyBeyond(p->pos - h, reach) || !(glm::length(p->pos - h) < reach)) continue;
                }
                SnakeNode* seg = region->snakeMap.Find(ids[i]);
                if (!seg) continue;
                SnakeObj* other = seg->obj;
                if (!other || other == this || other->IsShield) continue;
                const glm::vec3 s = seg->GetPosition();
                if (!(glm::length(glm::vec2(s.x, s.y) - h) < headRadius + seg->GetRadius())) continue;
                if (other->isCharacter && seg == other->head()) {
                    other->BeDefeated();
                } else {
                    const bool byPlayer = other->isCharacter;
                    BeDefeated();
                    if (byPlayer) StorageSnake::AddKillers(1);
                }
                engine::Log().error("Snake Be Defeated");
                return true;
            }
        }
    }
    const float g = MapInfo::GridRadius;
    if (h.x < -g || h.x > g || h.y < -g || h.y > g) {
        BeDefeated();
        return true;
    }
    return false;
}

void SnakeObj::BeDefeated() {
    if (_defeated) {
        engine::Log().warn("BeDefeated: the snake '{}' was defeated already", roleName);
        return;
    }
    _defeated = true;
    ReleaseBody(); // the body food is laid where the segments' nodes stand
    MapRegion* region = MapRegion::Ins();
    ISnakeGame* game = Game();
    if (region) region->AddSnakeFood(*this);
    if (game) game->DestroyMinPoint(minPoint.Get());
    minPoint.Reset();
    // Released here rather than left to notice it: the pooled segment it sits on may be
    // reused by a new snake within this very step.
    if (shield) {
        shield->DeSpawn();
        shield = nullptr;
    }
    engine::Node& root = GetNode();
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
    _head = nullptr;
    _chain.clear();
    _body.clear();
    MonoPoolSnake::DeSpawn(&root);
    if (isCharacter && game) {
        game->CheckRevive();
        if (game->Character() == this) game->SetCharacter(nullptr);
    }
    if (ISnakePopulation::Current) ISnakePopulation::Current->OnDeSpawn(*this);
    isCharacter = false;
}

} // namespace Arvella
