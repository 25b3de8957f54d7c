#pragma once
// The spawn-protection picture; it sits on a segment and follows it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"

namespace Arvella {

class SnakeShield final : public engine::Component {
public:
    engine::SpriteRenderer* render = nullptr;

    void Awake() override;
    void FixedUpdate() override;

    void Show(engine::Node& follower);
    // Mirrored top to bottom on the follower, with its rotation and position.
    void NodeSync();
    // Forgets the follower and returns the shield to its pool.
    void DeSpawn();

    engine::Node* Follower() const { return _follower.Get(); }

private:
    engine::Handle<engine::Node> _follower;
};

} // namespace Arvella
