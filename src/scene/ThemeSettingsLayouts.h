#pragma once
// The layouts of the theme screen and of the settings, profile and task dialogs, in the
// game's UI kit, with every handler bound.
namespace engine {
class Node;
class Scene;
} // namespace engine

namespace Arvella {

// Template names of the three dialogs (the catalogue's laySetting, layOwnInfo, layTask).
inline constexpr const char* DlgSettingTemplate = "DlgSetting";
inline constexpr const char* DlgOwnInfoTemplate = "DlgOwnInfo";
inline constexpr const char* DlgTaskTemplate = "DlgTask";

// Builds the theme screen under `canvas`: a full-screen node named "Theme" carrying UITheme,
// inactive until the screen is shown. The palette, eye and mouth counts of the catalogue
// (ResSnake.Ins) decide how many colour and face toggles it gets.
engine::Node* BuildThemeScreen(engine::Scene& scene, engine::Node* canvas);

// Registers the settings, profile and task dialog templates.
void RegisterThemeSettingsTemplates(engine::Scene& scene);

} // namespace Arvella
