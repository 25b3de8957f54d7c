#pragma once
// The theme screen as code: the preview stage, the power-up upgrade rows, the colour and face
// toggles and the top bar, with every handler bound.
namespace engine {
class Node;
class Scene;
} // namespace engine

namespace Arvella {

// Builds the theme screen under `canvas`: a full-screen node named "Theme" carrying UITheme,
// inactive until the screen is shown. The palette, eye and mouth counts of the catalogue
// (ResSnake.Ins) decide how many colour and face toggles it gets.
engine::Node* BuildThemeScreen(engine::Scene& scene, engine::Node* canvas);

} // namespace Arvella
