/*
 * Computes the rectangle and polygon an image covers. FilledPolygon starts from DrawRect, so a
 * fill applies to the aspect-fitted picture, not the whole node rectangle.
 */
#include "engine/ui/Image.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!sprite || !rt) return;
    rt->SetSize({sprite->PixelWidth(), sprite->PixelHeight()});
}

UIRect Image::DrawRect() const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return {};
    UIRect r = rt->GetRect();
    // Without a usable sprite size there is no aspect to keep, so the full rectangle is used.
    if (!preserveAspect || !sprite || sprite->PixelWidth() <= 0.0f || sprite->PixelHeight() <= 0.0f) return r;
    const glm::vec2 size = r.Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return r;
    const float spriteAspect = sprite->PixelWidth() / sprite->PixelHeight();
    glm::vec2 fitted = size;
    // A square sprite in a 200x100 rectangle has 2 > 1, so the width shrinks to 100.
    if (size.x / size.y > spriteAspect) fitted.x = size.y * spriteAspect;
    else fitted.y = size.x / spriteAspect;
    // Keep the picture where the pivot is, as the usual preserve-aspect rule does.
    const glm::vec2 p = rt->pivot;
    // The spare space is split by the pivot: 100 spare at pivot 0.5 shifts the left edge by 50.
    const glm::vec2 min = r.min + (size - fitted) * p;
    return {min, min + fitted};
}

std::vector<glm::vec2> Image::FilledPolygon() const {
    const UIRect r = DrawRect();
    if (type != ImageType::Filled) return {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    return FillPolygon({fillMethod, fillOrigin, fillAmount, fillClockwise}, r);
}

} // namespace engine
