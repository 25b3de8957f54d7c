#pragma once
// The task dialog as code: three task rows, each locked for now, and the OK button.
namespace engine {
class Scene;
}

namespace Arvella {

// The template name (the catalogue's layTask).
inline constexpr const char* DlgTaskTemplate = "DlgTask";

// Registers the dialog's template.
void RegisterTaskTemplate(engine::Scene& scene);

} // namespace Arvella
