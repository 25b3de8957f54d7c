#pragma once
// The templates of the toast and of the dialog wrapper, in the game's UI kit, and their
// names in the application-wide asset holder.
namespace engine {
class Scene;
}

namespace Arvella {

class ResAssets;

class DialogTemplates {
public:
    DialogTemplates() = delete;

    static constexpr const char* Toast = "Toast";
    static constexpr const char* DialogWrapper = "DialogWrapper";

    // Registers both templates on `scene` and names them in `res` (layToast, layDialog).
    static void Register(engine::Scene& scene, ResAssets& res);
};

} // namespace Arvella
