#include "match/SnakeShield.h"

#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "match/SnakeNode.h"

namespace Arvella {

void SnakeShield::Awake() {
    if (!render) render = GetComponent<engine::SpriteRenderer>();
}

void SnakeShield::Show(engine::Node& follower) {
    _follower = &follower;
    if (render) {
        render->sortingOrder = SnakeNode::HeadSort + 1;
        render->SetEnabled(true);
    }
    NodeSync();
    GetNode().SetActive(true);
}

void SnakeShield::NodeSync() {
    engine::Node* f = _follower.Get();
    if (!f) return;
    const glm::vec3 s = f->LocalScale();
    engine::Node& n = GetNode();
    n.SetLocalScale({s.x, -s.y, 1.0f});
    // A segment's own placement may be held by its snake rather than by its node.
    if (const auto* segment = f->GetComponent<SnakeNode>()) {
        n.SetLocalEulerAngles({0.0f, 0.0f, segment->TurnAngle()});
        n.SetPosition(segment->GetPosition());
    } else {
        n.SetLocalEulerAngles(f->LocalEulerAngles());
        n.SetPosition(f->Position());
    }
}

void SnakeShield::FixedUpdate() {
    engine::Node* f = _follower.Get();
    if (!f) return;
    NodeSync();
    if (!f->ActiveInHierarchy()) DeSpawn();
}

void SnakeShield::DeSpawn() {
    _follower.Reset();
    if (render) render->SetEnabled(false);
    MonoPoolSnake::DeSpawn(&GetNode());
}

} // namespace Arvella
