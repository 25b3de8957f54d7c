#pragma once
// The settings dialog as code: the option switches, the controls row, the arena backgrounds and
// the food face sets on three tabbed pages.
namespace engine {
class Scene;
}

namespace Arvella {

// The template name (the catalogue's laySetting).
inline constexpr const char* DlgSettingTemplate = "DlgSetting";

// Registers the dialog's template.
void RegisterSettingTemplate(engine::Scene& scene);

} // namespace Arvella
