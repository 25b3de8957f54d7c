#pragma once
// The asset gallery: every picture of the library laid out on one scrolling page, with the
// things artists need to check (food sets side by side, palette-tinted segments, sliced
// panels, radial timer rings, text in both fonts), for `arvella-gallery`.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

#include <filesystem>

namespace engine {
class Scene;
class SpriteLibrary;
class RectTransform;
} // namespace engine

namespace gallery {

// Scrolls the page: the camera (world pictures) and the canvas content (UI) move together.
class GalleryView : public engine::Component, public engine::IDragHandler {
public:
    float pageHeight = 1280.0f; // canvas units
    engine::Node* cameraNode = nullptr;
    engine::RectTransform* content = nullptr;

    float Scroll() const { return _scroll; }
    // Moves the page by `units` canvas units (positive = further down the page), clamped.
    void ScrollBy(float units);
    void ScrollTo(float units);
    void OnDrag(engine::PointerEventData& data) override;
    void Start() override { ScrollTo(_scroll); }

private:
    float _scroll = 0.0f;
};

// Builds the gallery into `scene` (camera, canvas, event system) from the pictures of
// `library`; palette colours come from `assetDir`/palette.json.
GalleryView* BuildGallery(engine::Scene& scene, engine::SpriteLibrary& library, const std::filesystem::path& assetDir);

} // namespace gallery
