#pragma once
// The bar of replay controls over the match (hidden until a replay is watched).
namespace engine {
class Node;
}

namespace Arvella {

class ReplayControls;

class ReplayLayout {
public:
    ReplayLayout() = delete;
    static ReplayControls* Build(engine::Node* canvas);
};

} // namespace Arvella
