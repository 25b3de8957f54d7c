/*
 * Shows a shield picture over a followed node and copies that node's placement at once and then on
 * each fixed step. Once the follower is inactive in the hierarchy, the shield forgets it, hides
 * and goes back to its pool.
 */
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
    // Placed before it is activated, so a pooled shield does not appear where its last use left
    // it.
    NodeSync();
    GetNode().SetActive(true);
}

void SnakeShield::NodeSync() {
    engine::Node* f = _follower.Get();
    if (!f) return;
    engine::Node& n = GetNode();
    // A segment's placement is its snake's, not its node's.
    const auto* segment = f->GetComponent<SnakeNode>();
    const glm::vec3 s = segment ? segment->Scale() : f->LocalScale();
    n.SetLocalScale({s.x, -s.y, 1.0f});
    n.SetLocalEulerAngles(segment ? glm::vec3(0.0f, 0.0f, segment->TurnAngle()) : f->LocalEulerAngles());
    n.SetPosition(segment ? segment->GetPosition() : f->Position());
}

void SnakeShield::FixedUpdate() {
    engine::Node* f = _follower.Get();
    if (!f) return;
    NodeSync();
    // Tested after the sync because DeSpawn clears _follower.
    if (!f->ActiveInHierarchy()) DeSpawn();
}

void SnakeShield::DeSpawn() {
    _follower.Reset();
    if (render) render->SetEnabled(false);
    MonoPoolSnake::DeSpawn(&GetNode());
}

} // namespace Arvella
