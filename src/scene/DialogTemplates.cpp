#include "scene/DialogTemplates.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/UIButton.h"
#include "framework/UIDialog.h"
#include "framework/UIToast.h"
#include "frontend/ResAssets.h"

namespace Arvella {

namespace {

// A pill of dark glass with white text; it grows with its text up to 640 units, then wraps.
void BuildToast(engine::Node& root) {
    auto* rt = engine::RectTransform::Of(root);
    rt->SetAnchor({0.5f, 0.5f}, {600.0f, 88.0f});
    auto* bg = root.AddComponent<engine::Image>();
    bg->sprite = engine::SpriteLibrary::Current().Get("ui/toast");
    bg->type = engine::ImageType::Sliced;
    bg->raycastTarget = false; // a toast never takes a touch
    auto* group = root.AddComponent<engine::CanvasGroup>();
    group->alpha = 0.0f; // fades in
    group->blocksRaycasts = false;

    engine::Node* labelNode = root.GetScene().CreateNode("Label", &root);
    auto* lrt = engine::RectTransform::Of(*labelNode);
    lrt->StretchToParent();
    lrt->sizeDelta = {-60.0f, -20.0f};
    auto* label = labelNode->AddComponent<engine::Text>();
    label->fontSize = 28.0f;
    label->color = {1.0f, 1.0f, 1.0f, 1.0f};
    label->raycastTarget = false;
    label->shadowColor = glm::vec4(0.05f, 0.04f, 0.11f, 0.6f);

    auto* toast = root.AddComponent<UIToast>();
    toast->label = label;
    toast->canvas = group;
    toast->maxWidth = 640.0f;
    toast->minWidth = 240.0f;
    toast->padding = {72.0f, 36.0f};
}

// Full screen: the veil (coloured by the dialog) and the touch-outside catcher.
void BuildWrapper(engine::Node& root) {
    engine::RectTransform::Of(root)->StretchToParent();
    auto* veil = root.AddComponent<engine::Image>();
    veil->color = UIDialog::GrayColor;
    auto* button = root.AddComponent<UIButton>();
    button->isSound = false;
    button->colorChild = false; // pressing the veil must not tint the dialog above it
    button->transition = engine::SelectableTransition::None;
}

} // namespace

void DialogTemplates::Register(engine::Scene& scene, ResAssets& res) {
    scene.RegisterTemplate(Toast, BuildToast);
    scene.RegisterTemplate(DialogWrapper, BuildWrapper);
    res.layToast = Toast;
    res.layDialog = DialogWrapper;
}

} // namespace Arvella
