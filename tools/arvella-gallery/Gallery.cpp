/*
 * Builds one tall page that shows the sprite library's pictures together with samples of tiled,
 * sliced and filled drawing and of text. The page mixes two layers, sprites in the world seen by a
 * camera and nodes on a UI canvas, and a builder places both by the same page coordinates. A
 * running y goes down through the sections and ends as the page height. Scrolling then raises the
 * UI content and lowers the camera by the same distance, which keeps the layers aligned. The view
 * is attached last, since it needs the final height, the camera node and the content.
 */
#include "Gallery.h"

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scene/PaletteFile.h"

#include <algorithm>
#include <cmath>

namespace gallery {

using namespace engine;

namespace {

constexpr float kPageWidth = 720.0f;
// Page pixels to one world unit. Sprite positions, the camera's size and the scroll all use it, so
// they must change together or the world layer drifts from the UI layer.
constexpr float kPixelsPerUnit = 100.0f;

// Places things by page coordinates: pixels of a 720-wide page, origin top-left, y down.
class PageBuilder {
public:
    // Keeps references and a bare pointer, so the scene, the library and the content node must
    // outlive the builder.
    PageBuilder(Scene& scene, SpriteLibrary& library, Node* content) : _scene(scene), _lib(library), _content(content) {}

    // The node goes to the scene's root, not under the content, so only the camera's movement
    // scrolls it. The result is null when there is no sprite, and a caller that uses the node has
    // to allow for that.
    Node* WorldSprite(const Sprite* sprite, glm::vec2 center, float scale, glm::vec4 color = glm::vec4(1.0f),
                      const Material* material = Material::Default(), int order = 0) {
        if (!sprite) return nullptr;
        Node* n = _scene.CreateNode(sprite->name);
        // The world's origin is the middle of the first 720x1280 screenful and its y points up:
        // page (360, 640) becomes (0, 0) and page (0, 0) becomes (-3.6, 6.4).
        n->SetLocalPosition({(center.x - kPageWidth * 0.5f) / kPixelsPerUnit, (640.0f - center.y) / kPixelsPerUnit, 0});
        n->SetLocalScale(scale);
        auto* r = n->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->color = color;
        r->material = material;
        r->sortingOrder = order;
        return n;
    }
    // Scale that fits a sprite into a box of `box` pixels without enlarging it.
    static float Fit(const Sprite* s, float box) {
        // A missing sprite gives a plain 1, so the call can stand inside a WorldSprite call that
        // then draws nothing.
        if (!s) return 1.0f;
        // The longer side decides: 200x100 in a box of 100 gives 0.5, while 50x40 would give 2 and
        // is held at 1.
        return std::min(1.0f, box / std::max(s->PixelWidth(), s->PixelHeight()));
    }

    Node* UiNode(const std::string& name, glm::vec2 topLeft, glm::vec2 size) {
        Node* n = _scene.CreateNode(name, _content);
        auto* rt = RectTransform::Of(*n);
        // Anchor and pivot are both the top-left corner, so a position is the offset between the
        // parent's corner and the node's.
        rt->anchorMin = rt->anchorMax = {0.0f, 1.0f};
        rt->pivot = {0.0f, 1.0f};
        // Page y grows downwards and UI y upwards: (20, 100) becomes (20, -100).
        rt->anchoredPosition = {topLeft.x, -topLeft.y};
        rt->sizeDelta = size;
        return n;
    }
    Image* UiImage(const std::string& spriteName, glm::vec2 topLeft, glm::vec2 size, ImageType type = ImageType::Simple) {
        Node* n = UiNode(spriteName, topLeft, size);
        auto* img = n->AddComponent<Image>();
        img->sprite = _lib.Get(spriteName);
        img->type = type;
        // The content lies over the backdrop; a picture that took the pointer would keep drags
        // from reaching it.
        img->raycastTarget = false;
        return img;
    }
    Text* Label(const std::string& text, glm::vec2 topLeft, glm::vec2 size, float fontSize,
                TextAnchor align = TextAnchor::MiddleLeft, glm::vec4 color = glm::vec4(1.0f)) {
        Node* n = UiNode("Label", topLeft, size);
        auto* t = n->AddComponent<Text>();
        t->text = text;
        t->fontSize = fontSize;
        t->alignment = align;
        t->color = color;
        t->raycastTarget = false;
        return t;
    }
    // Does not move the caller's y; each section adds the header's height itself.
    void Header(const std::string& text, float y) {
        auto* t = Label(text, {20.0f, y}, {680.0f, 40.0f}, 28.0f, TextAnchor::MiddleLeft, {1.0f, 0.85f, 0.45f, 1.0f});
        t->bold = true;
    }
    const Sprite* Strip() {
        // Added on first use only, so repeated calls share one sprite. 4 x 4 pixels of 4 bytes
        // make the 64 bytes, all 255 for opaque white that a colour can tint. The "gallery/"
        // prefix keeps it out of the picture grid.
        if (!_lib.Has("gallery/white")) _lib.AddTexture("gallery/white", 4, 4, std::vector<uint8_t>(64, 255));
        return _lib.Get("gallery/white");
    }
    // A flat world rectangle behind other world pictures.
    void WorldRect(glm::vec2 topLeft, glm::vec2 size, glm::vec4 color) {
        Node* n = WorldSprite(Strip(), topLeft + size * 0.5f, 1.0f, color, Material::Default(), -100);
        // Replaces the scale of 1 given above: the sprite is 4 pixels wide, so a 240x190 rectangle
        // needs 60 by 47.5.
        n->SetLocalScale({size.x / 4.0f, size.y / 4.0f, 1.0f});
    }

    Scene& _scene;
    SpriteLibrary& _lib;
    // Parent of the UI nodes only.
    Node* _content;
};

} // namespace

// Takes canvas units from the top of the page and is the one place that sets the scroll, so the
// limits hold for drags and relative moves too.
void GalleryView::ScrollTo(float units) {
    // Screen height in canvas units: 1920 pixels at a scale factor of 1.5 show 1280 units. The
    // small minimum prevents a division by zero.
    const float visible = static_cast<float>(Device::ScreenHeight()) /
                          std::max(1e-3f, GetNode().GetComponent<Canvas>() ? GetNode().GetComponent<Canvas>()->ScaleFactor() : 1.0f);
    // With 1280 units visible, a page of 5000 stops at 3720. The inner max keeps a page shorter
    // than the screen at 0 and gives clamp a valid range.
    _scroll = std::clamp(units, 0.0f, std::max(0.0f, pageHeight - visible));
    if (content) content->anchoredPosition.y = _scroll;
    // A scroll of 500 puts the camera at y -5. The whole position is replaced, so z has to be
    // given again to keep the camera 10 units away from the sprites.
    if (cameraNode) cameraNode->SetLocalPosition({0.0f, -_scroll / kPixelsPerUnit, -10.0f});
}

// Starts from the limited value, so movement past an end is dropped and the way back responds at
// once.
void GalleryView::ScrollBy(float units) { ScrollTo(_scroll + units); }

void GalleryView::OnDrag(PointerEventData& data) {
    const Canvas* canvas = GetNode().GetComponent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // The delta is in screen pixels, the scroll in canvas units: -30 pixels at a scale of 1.5
    // scrolls 20 units further down the page.
    ScrollBy(-data.delta.y / std::max(1e-3f, scale)); // the page follows the finger
}

// The returned view belongs to the canvas node in the scene, and so must not be deleted by the
// caller.
GalleryView* BuildGallery(Scene& scene, SpriteLibrary& lib, const std::filesystem::path& assetDir) {
    Node* camNode = scene.CreateNode("Main Camera");
    auto* cam = camNode->AddComponent<Camera>();
    // Half the view's height in world units, 6.4, so that 1280 page pixels fill the screen from
    // top to bottom.
    cam->orthographicSize = 1280.0f / 2.0f / kPixelsPerUnit;
    cam->backgroundColor = {0.10f, 0.12f, 0.20f, 1.0f};

    Node* esNode = scene.CreateNode("EventSystem");
    esNode->AddComponent<EventSystem>();

    Node* canvasNode = scene.CreateNode("Canvas");
    RectTransform::Of(*canvasNode);
    canvasNode->AddComponent<Canvas>();
    auto* scaler = canvasNode->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 1.0f; // so canvas units and world pixels scroll together
    // A transparent full-screen target, so drags anywhere scroll the page.
    Node* backdrop = scene.CreateNode("Backdrop", canvasNode);
    RectTransform::Of(*backdrop)->StretchToParent();
    backdrop->AddComponent<Image>()->color = glm::vec4(0.0f);
    Node* contentNode = scene.CreateNode("Content", canvasNode);
    auto* content = RectTransform::Of(*contentNode);
    // Centred horizontally like the camera, so on a wider or narrower screen both layers keep the
    // same middle line.
    content->anchorMin = content->anchorMax = {0.5f, 1.0f};
    content->pivot = {0.5f, 1.0f};

    PageBuilder page(scene, lib, contentNode);
    // Top of the next free row; each section draws from it and then adds its own height.
    float y = 16.0f;
    page.Label("Arvella asset gallery", {0.0f, y}, {kPageWidth, 52.0f}, 40.0f, TextAnchor::MiddleCenter)->bold = true;
    y += 52.0f;
    // Counted before WorldRect first asks for the white helper sprite, so a library that does not
    // hold it yet reports only its own pictures.
    page.Label(std::to_string(lib.Count()) + " pictures - scroll with the mouse wheel or by dragging", {0.0f, y},
               {kPageWidth, 30.0f}, 20.0f, TextAnchor::MiddleCenter, {0.75f, 0.8f, 0.9f, 1.0f});
    y += 44.0f;

    // --- food sets, side by side; set 2 glows (additive) on a dark strip
    page.Header("Food sets", y);
    y += 44.0f;
    const char* captions[3] = {"set 0", "set 1", "set 2 (additive)"};
    page.WorldRect({480.0f, y}, {240.0f, 190.0f}, {0.02f, 0.02f, 0.04f, 1.0f});
    for (int set = 0; set < 3; ++set) {
        const float x0 = 240.0f * static_cast<float>(set);
        page.Label(captions[set], {x0 + 12.0f, y + 2.0f}, {228.0f, 28.0f}, 18.0f, TextAnchor::MiddleCenter);
        for (int i = 0; i < 15; ++i) {
            const Sprite* s = lib.Get(fmt::format("food/set{}/food{:02}", set, i));
            // Five columns of 48 by three rows of 52, by whole division: picture 7 is in column 2,
            // row 1, at x0 + 120 and y + 112.
            const glm::vec2 c(x0 + 24.0f + static_cast<float>(i % 5) * 48.0f, y + 60.0f + static_cast<float>(i / 5) * 52.0f);
            page.WorldSprite(s, c, PageBuilder::Fit(s, 44.0f), glm::vec4(1.0f),
                             set == 2 ? Material::Additive() : Material::Default());
        }
    }
    y += 210.0f;

    // --- palette-tinted segments and a short snake
    const auto palette = Arvella::ReadPaletteFile(assetDir / "palette.json");
    page.Header("Snake skins (" + std::to_string(palette.size()) + " palette colours)", y);
    y += 48.0f;
    const Sprite* segment = lib.Get("snake/segment");
    for (size_t i = 0; i < palette.size(); ++i) {
        const glm::vec2 c(44.0f + static_cast<float>(i % 10) * 70.0f, y + 32.0f + static_cast<float>(i / 10) * 70.0f);
        page.WorldSprite(segment, c, 0.25f, palette[i]);
    }
    // Rounds up to whole rows of ten: 23 colours take 3 rows, 220 pixels with the margin.
    y += 70.0f * std::ceil(static_cast<float>(palette.size()) / 10.0f) + 10.0f;
    // An empty palette would make the remainder below divide by zero and leave no colour for the
    // head.
    if (!palette.empty() && segment) {
        // Tail first, so the head ends on top.
        const int count = 14;
        for (int i = count - 1; i >= 0; --i) {
            // Runs from 0 at the head's end to 13/14 at the tail, so x goes from 620 to about 119
            // while the sine makes roughly one full wave.
            const float t = static_cast<float>(i) / count;
            const glm::vec2 c(620.0f - t * 540.0f, y + 50.0f + std::sin(t * 6.3f) * 26.0f);
            // Halving the index gives neighbouring pairs one colour, and the remainder starts
            // again when the palette is short. The order rises from 1 at the tail to 14, below the
            // head's 20.
            page.WorldSprite(segment, c, 0.36f, palette[static_cast<size_t>(i / 2) % palette.size()], Material::Default(),
                             count - i);
        }
        Node* head = page.WorldSprite(lib.Get("snake/head"), {640.0f, y + 50.0f}, 0.38f, palette[0], Material::Default(), 20);
        if (head) head->SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    }
    y += 120.0f;

    // --- tiled arena background
    page.Header("Arena background (tiled)", y);
    y += 44.0f;
    if (const Sprite* bg = lib.Get("arena/bg1")) {
        Node* n = page.WorldSprite(bg, {kPageWidth * 0.5f, y + 90.0f}, 1.0f, glm::vec4(1.0f), Material::Default(), -50);
        auto* r = n->GetComponent<SpriteRenderer>();
        r->drawMode = SpriteDrawMode::Tiled;
        // World units, so 680x180 page pixels; with the centre at y + 90 the field starts exactly
        // at y.
        r->size = {6.8f, 1.8f};
    }
    y += 196.0f;

    // --- sliced panels and buttons at several sizes
    page.Header("Sliced panels", y);
    y += 48.0f;
    page.UiImage("ui/panel", {20.0f, y}, {130.0f, 100.0f}, ImageType::Sliced);
    page.UiImage("ui/panel", {170.0f, y}, {220.0f, 160.0f}, ImageType::Sliced);
    page.UiImage("ui/panel_dark", {410.0f, y}, {290.0f, 220.0f}, ImageType::Sliced);
    page.Label("dark panel", {410.0f, y}, {290.0f, 220.0f}, 24.0f, TextAnchor::MiddleCenter);
    // The tallest panel, 220, and a gap of 16.
    y += 236.0f;
    const char* buttons[4] = {"ui/button_green", "ui/button_blue", "ui/button_orange", "ui/button_grey"};
    // With the left margin of 20 and three gaps of 12, the row ends exactly at the page's 720.
    const float widths[4] = {190.0f, 130.0f, 240.0f, 104.0f};
    float bx = 20.0f;
    for (int i = 0; i < 4; ++i) {
        page.UiImage(buttons[i], {bx, y}, {widths[i], 84.0f}, ImageType::Sliced);
        // The label is 8 lower in height than the button, which lifts the centred text 4 units
        // above the button's middle.
        auto* t = page.Label(i == 0 ? "PLAY" : (i == 2 ? "Wide button" : "OK"), {bx, y}, {widths[i], 76.0f}, 28.0f,
                             TextAnchor::MiddleCenter);
        t->bold = true;
        t->outlineColor = glm::vec4(0.17f, 0.13f, 0.27f, 1.0f);
        bx += widths[i] + 12.0f;
    }
    y += 100.0f;
    page.UiImage("ui/tab_on", {20.0f, y}, {180.0f, 60.0f}, ImageType::Sliced);
    page.UiImage("ui/tab_off", {210.0f, y}, {180.0f, 60.0f}, ImageType::Sliced);
    page.UiImage("ui/toast", {400.0f, y}, {300.0f, 60.0f}, ImageType::Sliced);
    page.Label("a toast message", {400.0f, y}, {300.0f, 60.0f}, 22.0f, TextAnchor::MiddleCenter);
    y += 76.0f;
    page.UiImage("ui/level_bar_bg", {20.0f, y}, {680.0f, 32.0f}, ImageType::Sliced);
    // Same rectangle as the background bar, so the fill covers 62% of it.
    if (Image* fill = page.UiImage("ui/level_bar_fill", {20.0f, y}, {680.0f, 32.0f}, ImageType::Filled)) {
        fill->fillMethod = FillMethod::Horizontal;
        fill->fillOrigin = 0;
        fill->fillAmount = 0.62f;
    }
    y += 56.0f;

    // --- radial timer rings
    page.Header("Timer rings (radial fill)", y);
    y += 48.0f;
    const float fills[5] = {0.125f, 0.4f, 0.6f, 0.85f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        const glm::vec2 at(24.0f + static_cast<float>(i) * 138.0f, y);
        page.UiImage("ui/timer_ring_bg", at, {120.0f, 120.0f});
        if (Image* ring = page.UiImage("ui/timer_ring", at, {120.0f, 120.0f}, ImageType::Filled)) {
            ring->fillMethod = FillMethod::Radial360;
            ring->fillOrigin = 2;
            ring->fillAmount = fills[i];
            ring->color = {0.35f, 0.9f, 0.55f, 1.0f};
        }
        // Rounded, not cut off: 0.125 gives 12.5, shown as 13%.
        page.Label(std::to_string(static_cast<int>(std::lround(fills[i] * 100))) + "%", at, {120.0f, 120.0f}, 24.0f,
                   TextAnchor::MiddleCenter);
    }
    y += 140.0f;

    // --- text
    page.Header("Text", y);
    y += 48.0f;
    page.Label("DejaVu Sans 20 - The quick brown fox jumps over the lazy dog", {20.0f, y}, {680.0f, 30.0f}, 20.0f);
    y += 34.0f;
    page.Label("DejaVu Sans 32 - Score 12,345", {20.0f, y}, {680.0f, 44.0f}, 32.0f);
    y += 48.0f;
    auto* outlined = page.Label("Bold with an outline", {20.0f, y}, {680.0f, 52.0f}, 40.0f);
    outlined->bold = true;
    outlined->color = {1.0f, 0.85f, 0.3f, 1.0f};
    outlined->outlineColor = glm::vec4(0.2f, 0.1f, 0.05f, 1.0f);
    y += 58.0f;
    auto* shadowed = page.Label("With a drop shadow", {20.0f, y}, {680.0f, 44.0f}, 32.0f);
    shadowed->shadowColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.7f);
    y += 50.0f;
    auto* cjk = page.Label("你好 贪吃蛇 (WenQuanYi Micro Hei)", {20.0f, y}, {680.0f, 48.0f}, 34.0f);
    // Label leaves the font at its default, so another one is set afterwards.
    cjk->font = "WenQuanYi Micro Hei";
    y += 52.0f;
    page.Label("Mixed: Player 玩家 - best 最高分 9,999", {20.0f, y}, {680.0f, 44.0f}, 30.0f);
    y += 48.0f;
    page.Label("A long paragraph wraps at the width of its rectangle, line after line, and stays centred inside it.",
               {60.0f, y}, {600.0f, 100.0f}, 24.0f, TextAnchor::UpperCenter, {0.85f, 0.9f, 1.0f, 1.0f});
    y += 110.0f;

    // --- every picture in a grid with its name
    page.Header("All pictures", y);
    y += 48.0f;
    const auto names = lib.Names();
    // Counts drawn cells, not names, so a skipped helper leaves no hole in the grid.
    int shown = 0;
    for (const auto& name : names) {
        if (name.starts_with("gallery/")) continue;
        const Sprite* s = lib.Get(name);
        // Five cells of 144 fill the 720: cell 7 is in column 2, row 1, with its centre at x 360.
        const float cx = 72.0f + static_cast<float>(shown % 5) * 144.0f;
        const float top = y + static_cast<float>(shown / 5) * 150.0f;
        // The box of 100 spans top + 6 to top + 106, which leaves room for the name from top + 110
        // within the row of 150.
        page.WorldSprite(s, {cx, top + 56.0f}, PageBuilder::Fit(s, 100.0f));
        page.Label(name, {cx - 70.0f, top + 110.0f}, {140.0f, 36.0f}, 13.0f, TextAnchor::UpperCenter,
                   {0.8f, 0.85f, 0.95f, 1.0f});
        ++shown;
    }
    y += 150.0f * std::ceil(static_cast<float>(shown) / 5.0f) + 20.0f;

    // The UI nodes hang from the content's left edge, so its width has to be the page width for
    // their x to agree with that of the world sprites.
    content->sizeDelta = {kPageWidth, y};
    auto* view = canvasNode->AddComponent<GalleryView>();
    view->pageHeight = y;
    view->cameraNode = camNode;
    view->content = content;
    // Must follow the three assignments, which it reads. It also gives the camera its first
    // position; until then nothing here has moved it back from the sprites' plane.
    view->ScrollTo(0.0f);
    return view;
}

} // namespace gallery
