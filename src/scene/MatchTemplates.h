#pragma once
// Templates of the match's pooled pieces: the snake root, the head and body pieces, the
// shield and one template per food and bottle kind. Pictures come from the shared sprite
// library when it has them; otherwise a placeholder of the right pixel size stands in, so
// radii and bounds are right even without any art loaded.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace Arvella {

class MatchTemplates {
public:
    MatchTemplates() = delete;

    // Registers every template below with the scene.
    static void Register(engine::Scene& scene);
    // The template names (the pool keys), in registration order.
    static const std::vector<std::string>& Keys();
    // Dresses snakes and food from the resource catalogue (ResSnake.Ins) from now on.
    static void UseResSnakeCatalog();
};

} // namespace Arvella
