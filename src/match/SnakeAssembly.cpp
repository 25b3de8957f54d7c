/*
 * Builds snakes out of pooled pieces and grows them later. SpawnWith fetches every piece here and
 * checks that it carries the wanted component, so callers handle a single null case. A new snake
 * is put together under an inactive root: head first, then body pieces, then the body arrays, then
 * grid registration and colours. Growth repeats the last steps for one piece at a time, and
 * RestoreFreshPools resets idle snakes between matches.
 */
#include "match/SnakeAssembly.h"

#include "arena/ISnakeCatalog.h"
#include "arena/MapRegionType.h"
#include "arena/SnakeSkin.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "match/SnakeHead.h"
#include "match/SnakeNode.h"
#include "match/SnakeObj.h"
#include "match/SnakeShield.h"

namespace Arvella::MonoPoolSnake {

namespace {

// A piece of pool `key` that carries a `T` (named `what` in the log); else nullptr, with a log
// line of `caller`, and a piece without one goes back.
template <typename T>
T* SpawnWith(MonoPools& pools, std::string_view key, const char* caller, const char* what) {
    engine::Node* piece = pools.Spawn(key, nullptr);
    T* part = piece ? piece->GetComponent<T>() : nullptr;
    if (!part) {
        engine::Log().error("{}: no '{}' piece with a {}", caller, key, what);
        // A piece that lacks the component is returned here, because the caller gets only nullptr
        // and could not give it back.
        if (piece) pools.DeSpawn(piece, 0.0f);
    }
    return part;
}

} // namespace

engine::Node* SpawnSnakeObj(MonoPools& pools, std::shared_ptr<SnakeSkin> skin, int count) {
    if (!skin || skin->nodes.empty()) {
        engine::Log().error("SpawnSnakeObj: the skin names no pieces; the default skin is used");
        skin = std::make_shared<SnakeSkin>(SnakeSkin::Default());
    }
    SnakeObj* obj = SpawnWith<SnakeObj>(pools, "ObjSnake", "SpawnSnakeObj", "SnakeObj");
    if (!obj) return nullptr;
    engine::Node* root = &obj->GetNode();
    obj->ResetForSpawn();
    obj->skin = skin;
    // The root stays inactive until its segments are linked and registered; the last step below
    // activates it.
    root->SetActive(false);

    const std::string& body = skin->nodes[0];
    auto* headSeg = SpawnWith<SnakeHead>(pools, body + "Head", "SpawnSnakeObj", "SnakeHead");
    if (!headSeg) {
        // Without a head there is no snake, so the root already taken goes back to its pool.
        pools.DeSpawn(root, 0.0f);
        return nullptr;
    }
    engine::Node* head = &headSeg->GetNode();
    head->SetParent(root, false);
    head->SetLocalPosition(glm::vec3(0.0f));
    const ISnakeCatalog& catalog = ISnakeCatalog::Current();
    if (headSeg->objEye) headSeg->objEye->sprite = catalog.GetSnakeEye(skin->eye);
    if (headSeg->objMouth) headSeg->objMouth->sprite = catalog.GetSnakeMouth(skin->mouth);

    const glm::vec3 p = head->Position();
    // The head counts as segment 0, so a count of 9 asks for 8 body pieces. Each stands 0.24
    // further up from the head: segment 3 is at y + 0.72.
    for (int i = 1; i < count; ++i) {
        auto* seg = SpawnWith<SnakeNode>(pools, body, "SpawnSnakeObj", "SnakeNode");
        if (!seg) break;
        seg->GetNode().SetParent(root, false);
        seg->GetNode().SetPosition(p + glm::vec3(0.0f, 0.24f * static_cast<float>(i), 0.0f));
    }
    obj->OnBuild(); // the body first: the grid reads body segments from it
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        engine::Node* child = root->Child(i);
        if (auto* seg = child->GetComponent<SnakeNode>()) seg->EntityBuild(MapRegionType::REGION_TYPE_SNAKE);
        BuildBodySkin(*obj, *child, static_cast<int>(i));
    }
    root->SetActive(true);
    return root;
}

void SpawnSnakeNode(MonoPools& pools, SnakeObj& obj, int total) {
    engine::Node& root = obj.GetNode();
    // At least two children are required, a head and a tail, since new pieces go between them.
    if (!obj.head() || !obj.skin || obj.skin->nodes.empty() || root.ChildCount() < 2) return;
    const glm::vec3 scale = obj.head()->GetNode().LocalScale();
    const engine::SpriteRenderer* headSprite = obj.head()->Sprite();
    const std::string& key = obj.skin->nodes[0];
    // A total at or below the current length adds nothing. When a piece cannot be had, the growth
    // so far stays.
    for (int index = obj.SegmentCount(); index < total; ++index) {
        const int count = obj.SegmentCount();
        auto* seg = SpawnWith<SnakeNode>(pools, key, "SpawnSnakeNode", "SnakeNode");
        if (!seg) return;
        engine::Node* piece = &seg->GetNode();
        piece->SetParent(&root, false);
        // SetParent has put the piece last. With 9 segments it arrives at index 9 and moves to 8,
        // which pushes the tail to 9.
        piece->SetSiblingIndex(count - 1); // just before the tail
        obj.InsertBeforeTail(*seg, glm::vec2(scale)); // where the one before the tail stands
        if (auto* sr = piece->GetComponent<engine::SpriteRenderer>(); sr && headSprite) sr->material = headSprite->material;
        seg->EntityBuild(MapRegionType::REGION_TYPE_SNAKE);
        BuildBodySkin(obj, *piece, index);
    }
}

void BuildBodySkin(SnakeObj& obj, engine::Node& body, int index) {
    auto* sr = body.GetComponent<engine::SpriteRenderer>();
    if (!sr) return;
    const size_t n = obj.skin ? obj.skin->colors.size() : 0;
    if (n == 0) {
        sr->color = glm::vec4(1.0f);
        return;
    }
    // The colours repeat along the body: with 3 colours, segment 7 takes entry 1.
    const int c = obj.skin->colors[static_cast<size_t>(index) % n];
    sr->color = ISnakeCatalog::Current().GetSnakeColor(c);
}

SnakeShield* SpawnShield(MonoPools& pools, engine::Node& follower) {
    auto* shield = SpawnWith<SnakeShield>(pools, "Shield", "SpawnShield", "SnakeShield");
    if (!shield) return nullptr;
    shield->GetNode().SetLocalScale(follower.LocalScale());
    shield->Show(follower);
    return shield;
}

void RestoreFreshPools(MonoPools& pools) {
    pools.RestoreCreationOrder();
    auto it = pools.objCache.find("ObjSnake");
    if (it == pools.objCache.end()) return;
    const MonoPools::IdleQueue& idle = it->second;
    // Only idle snakes are reached, so one still in play would keep its match state.
    for (size_t i = 0; i < idle.Size(); ++i)
        if (engine::Node* root = idle.At(i).Get())
            if (auto* obj = root->GetComponent<SnakeObj>()) obj->ResetMatchState();
}

} // namespace Arvella::MonoPoolSnake
