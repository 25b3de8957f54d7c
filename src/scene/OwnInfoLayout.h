#pragma once
// The profile dialog as code: the player card, the level bar, the best score and the statistics.
namespace engine {
class Scene;
}

namespace Arvella {

// The template name (the catalogue's layOwnInfo).
inline constexpr const char* DlgOwnInfoTemplate = "DlgOwnInfo";

// Registers the dialog's template.
void RegisterOwnInfoTemplate(engine::Scene& scene);

} // namespace Arvella
