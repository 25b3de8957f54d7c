/*
 * Draws one frame of a scene through SDL: world sprites first, sorted by their order, then the UI
 * canvases on top. Render sets the view, walks the node tree and hands pictures to DrawRegion or
 * DrawPolygon, which put them on screen. With SDL's software renderer, drawing can go straight
 * into the window surface through a compositor instead of SDL. SDL and the compositor each queue
 * work for the same pixels, so whoever draws next must first flush the other, or pictures land in
 * the wrong order. Turned copies and radial fill pictures are kept between frames and reused.
 */
#include "engine/platform/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawnPlacement.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

constexpr float kRadToDeg = 57.29577951308232f;
// Cap on the visible tiles of one sprite; above it the sprite is skipped with a warning, so a tiny
// tile on a huge rectangle cannot stall the frame.
constexpr int kMaxTilesPerSprite = 20000;
// At 2 degrees a full turn has 180 steps, and a drawn angle is at most 1 degree off the wanted
// one.
constexpr float kTurnStepDegrees = 2.0f;
constexpr int64_t kTurnedIdleFrames = 120;
constexpr size_t kMaxTurnedCopies = 6000;

// Clamping comes first because colours may exceed 1, and a larger value would wrap around in the
// byte. 0.5 gives 127.5, which rounds to 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The sign tells the turning direction. On the screen, with y down, an unmirrored pair of axes
// such as (1, 0) and (0, -1) gives -1, so a positive result means mirrored.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Texture pixels of the sprite's region in a texture level.
glm::vec4 SourceRect(const Sprite& sprite, const GpuTexture& tex) { return sprite.rect * tex.scale; }

struct WorldView {
    glm::vec2 center{0.0f};
    float pixelsPerUnit = 1.0f;
    glm::vec2 screen{0.0f};
    // World y runs up and screen y down, hence the subtraction. With the centre at (0, 0), 100
    // pixels per unit and an 800 x 600 screen, world (1, 1) lands on (500, 200).
    glm::vec2 ToScreen(glm::vec2 w) const {
        return {(w.x - center.x) * pixelsPerUnit + screen.x * 0.5f, screen.y * 0.5f - (w.y - center.y) * pixelsPerUnit};
    }
};

// CollectWorld reads this while building its items, so it has to be filled in before the tree is
// walked.
WorldView g_view; // the view of the frame being drawn (set at the start of Render)

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : _renderer(renderer), _textures(renderer, _stats), _text(renderer, _stats) {
    SDL_RendererInfo info{};
    // Either the flag or the name is enough to count as software. This decides whether direct
    // drawing is tried and how turned pictures are drawn.
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0;
}

// Must run while the SDL renderer still exists, because destroying a renderer frees its textures
// too. Entries whose texture could not be made hold null and are skipped.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, copy] : _turned)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
}

// Collects the library's textures by name, leaving out names that yield none, and lets the texture
// cache load them ahead of the first draw.
int SdlRenderer::Prewarm(const SpriteLibrary& library) {
    std::vector<const Texture*> list;
    for (const auto& name : library.Names())
        if (const Texture* t = library.GetTexture(name)) list.push_back(t);
    return _textures.Prewarm(list);
}

// Draws the whole frame but does not present it. The order matters: the view and the clear come
// before any drawing, and the compositor finishes before the text cache is tidied.
void SdlRenderer::Render(const Scene& constScene) {
    // Timing is read and what is drawn is brought up to date; nothing else is changed.
    Scene& scene = const_cast<Scene&>(constScene);
    scene.PrepareDraw();
    _stats.BeginFrame();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    _screen = {static_cast<float>(w), static_cast<float>(h)};

    const Camera* cam = Camera::Main();
    // A main camera that belongs to another scene does not count. The frame then has a black
    // background and canvases only.
    if (cam && &cam->GetNode().GetScene() != &scene) cam = nullptr;
    glm::vec4 bg(0.0f, 0.0f, 0.0f, 1.0f);
    g_view = WorldView{};
    g_view.screen = _screen;
    if (cam) {
        bg = cam->backgroundColor;
        g_view.center = cam->DrawnPosition();
        // The drawn size is half the visible height: size 5 on a 1000 pixel high screen gives 100
        // pixels per unit. The lower bound keeps a size of zero from dividing by zero.
        g_view.pixelsPerUnit = _screen.y / (2.0f * std::max(1e-4f, cam->DrawnSize()));
    }
    SDL_SetRenderDrawColor(_renderer, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
    SDL_RenderClear(_renderer);
    // The clear may still be waiting in SDL's queue. Marking it pending makes the first direct
    // draw flush it; otherwise it could run later and wipe out what the compositor wrote.
    _sdlPending = true;
    // Only the count is reset. The pictures stay allocated and are overwritten from the first one
    // on.
    _radialUsed = 0;
    BeginDirectDrawing();

    if (cam) {
        _items.clear();
        int sequence = 0;
        for (size_t i = 0; i < scene.RootCount(); ++i) CollectWorld(*scene.Root(i), nullptr, _items, sequence);
        // Items with equal order must keep the order in which the tree was walked, parents before
        // children, so the sort has to be stable; the comparison does not look at the sequence
        // number.
        std::stable_sort(_items.begin(), _items.end(),
                         [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
        for (const auto& item : _items) DrawWorldItem(item);
    }
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(&scene)) DrawCanvas(*canvas);
    // The compositor's queue points at labels' pixels: it is drawn before labels are dropped.
    if (_direct) {
        _compositor.EndFrame();
        _compositor.SetTarget({});
        _direct = false;
    }
    _text.EndFrame();
    // The tidy-up runs on every 60th frame, or at once when there are too many copies.
    if (_stats.frames % 60 == 0 || _turned.size() > kMaxTurnedCopies) DropUnusedTurnedCopies();
}

// Turns direct drawing on for this frame only if the window surface can take the compositor's
// pixels unchanged. Each early return leaves _direct false, and the frame then goes through SDL
// alone. The checks are repeated every frame because the window, its size or the render target may
// have changed.
void SdlRenderer::BeginDirectDrawing() {
    _direct = false;
    if (!_software || !_textures.KeepsPixels() || SDL_GetRenderTarget(_renderer)) return;
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    // The pixels are written without locking, so a surface that needs a lock is turned down.
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface)) return;
    const Uint32 format = surface->format->format;
    // Both formats keep red, green and blue in the same bits of a 32-bit pixel and differ only in
    // the use of the top byte.
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return;
    if (surface->w != static_cast<int>(_screen.x) || surface->h != static_cast<int>(_screen.y)) return;
    // SDL's render scale would apply to SDL's draws but not to the compositor's, and the two would
    // no longer line up.
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(_renderer, &sx, &sy);
    if (sx != 1.0f || sy != 1.0f) return;
    // SDL gives the pitch in bytes; dividing by 4 turns it into 32-bit pixels per row.
    _compositor.SetTarget({static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4});
    _direct = true;
}

// Runs SDL's queued commands so that the compositor can draw over their result. The flag saves a
// flush when SDL has drawn nothing since the last one.
void SdlRenderer::FlushSdl() {
    if (!_sdlPending) return;
    SDL_RenderFlush(_renderer);
    _sdlPending = false;
}

// Walks the tree depth first and adds an item for each enabled renderer that has a textured
// sprite. An inactive node hides its whole subtree. `correction` is the nearest blending
// ancestor's matrix, or null when there is none.
void SdlRenderer::CollectWorld(const Node& node, const glm::mat4* correction, std::vector<WorldItem>& out,
                               int& sequence) {
    if (!node.ActiveInHierarchy()) return;
    glm::mat4 own(1.0f);
    if (node.Blends()) {
        // Draw the node where it was between the last two fixed steps; children follow it.
        own = InterpolationCorrection(node, Time::FixedAlpha());
        // The node's own correction replaces the inherited one; they are not multiplied. The
        // pointer refers to a local of this call, which outlives the recursion into the children
        // below.
        correction = &own;
    }
    bool hasSprite = false;
    for (size_t i = 0; i < node.ComponentCount() && !hasSprite; ++i)
        hasSprite = dynamic_cast<const SpriteRenderer*>(node.ComponentAt(i)) != nullptr;
    if (hasSprite) {
        // The matrix is worked out only for nodes that carry a sprite renderer, and is then shared
        // by all renderers on the node.
        const glm::mat4 m = correction ? *correction * node.LocalToWorld() : node.LocalToWorld();
        Affine a;
        // Column 3 of the matrix is the node's position, and columns 0 and 1 are its local axes.
        // The axes are directions, so they are scaled and have y turned over, but get no screen
        // offset.
        a.origin = g_view.ToScreen(glm::vec2(m[3]));
        a.ex = glm::vec2(m[0].x, -m[0].y) * g_view.pixelsPerUnit;
        a.ey = glm::vec2(m[1].x, -m[1].y) * g_view.pixelsPerUnit;
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            const auto* r = dynamic_cast<const SpriteRenderer*>(node.ComponentAt(i));
            if (r && r->Enabled() && r->sprite && r->sprite->texture) out.push_back({r->sortingOrder, sequence++, r, a});
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectWorld(*node.Child(i), correction, out, sequence);
}

GpuTexture SdlRenderer::TextureFor(const Sprite& sprite, const Affine& a, bool grey) {
    // Screen pixels covered by one native pixel of a UI picture (100 canvas units per world unit).
    const float unitsPerPixel = 100.0f / std::max(1e-3f, sprite.pixelsPerUnit);
    const float ppn = std::max(glm::length(a.ex), glm::length(a.ey)) * unitsPerPixel;
    return _textures.Get(*sprite.texture, ppn, grey);
}

void SdlRenderer::DrawWorldItem(const WorldItem& item) {
    const SpriteRenderer& r = *item.renderer;
    const Sprite& sprite = *r.sprite;
    if (r.color.a <= 0.0f) return;
    const BlendMode blend = r.material ? r.material->blend : BlendMode::Normal;
    const glm::vec2 size = r.LocalSize();
    // The rectangle lies around the node's origin according to the pivot: size (2, 1) with pivot
    // (0.5, 0.5) runs from (-1, -0.5) to (1, 0.5).
    const glm::vec2 lo = -sprite.pivot * size, hi = (glm::vec2(1.0f) - sprite.pivot) * size;
    // One native pixel is 1 / pixelsPerUnit world units.
    const GpuTexture tex = _textures.Get(*sprite.texture,
                                         std::max(glm::length(item.toScreen.ex), glm::length(item.toScreen.ey)) /
                                             std::max(1e-3f, sprite.pixelsPerUnit),
                                         blend == BlendMode::Grey);
    if (!tex.texture) return;
    const glm::vec4 src = SourceRect(sprite, tex);
    ++_stats.spritesDrawn;
    // An additive (glowing) sprite is its picture lit up: drawn as usual, then added once more
    // at kGlowStrength. Adding the whole picture alone summed a chain of overlapping pieces (a
    // snake's segments) into one white smear; this way colours and outlines stay, brightened.
    const bool lit = blend == BlendMode::Additive;
    const int sdlBlend = static_cast<int>(SDL_BLENDMODE_BLEND);
    const int addBlend = static_cast<int>(SDL_BLENDMODE_ADD);
    // Only the colour is scaled by the strength. Alpha stays, so a fading sprite's glow fades
    // along with it.
    const glm::vec4 glow(glm::vec3(r.color) * kGlowStrength, r.color.a);
    if (r.drawMode != SpriteDrawMode::Tiled) {
        DrawRegion(tex, src, lo, hi, item.toScreen, r.color, sdlBlend, r.flipX, r.flipY);
        if (lit) DrawRegion(tex, src, lo, hi, item.toScreen, glow, addBlend, r.flipX, r.flipY);
        return;
    }
    // Tiled: the picture repeats from the rectangle's bottom-left corner; only visible tiles are drawn.
    const glm::vec2 tile = sprite.WorldSize();
    if (tile.x <= 0.0f || tile.y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return;
    const Affine& a = item.toScreen;
    // The determinant is needed to invert the transform. Near zero the sprite is squashed to a
    // line or a point, and there is nothing to draw.
    const float det = Cross(a.ex, a.ey);
    if (std::abs(det) < 1e-9f) return;
    glm::vec2 vmin(1e30f), vmax(-1e30f);
    // Takes the four screen corners back into local space by Cramer's rule and keeps their
    // bounding box. For a turned sprite the box is larger than the visible part, so some tiles may
    // be drawn in vain but none that show are missed.
    for (glm::vec2 c : {glm::vec2(0.0f), glm::vec2(_screen.x, 0.0f), glm::vec2(0.0f, _screen.y), _screen}) {
        const glm::vec2 d = c - a.origin;
        const glm::vec2 local(Cross(d, a.ey) / det, Cross(a.ex, d) / det);
        vmin = glm::min(vmin, local);
        vmax = glm::max(vmax, local);
    }
    // The small subtraction keeps rounding noise from adding a sliver of a tile: 3.00005 tiles
    // count as 3, while 3.5 still need 4.
    const int nx = static_cast<int>(std::ceil(size.x / tile.x - 1e-4f));
    const int ny = static_cast<int>(std::ceil(size.y / tile.y - 1e-4f));
    // Example: with lo.x = -5, tiles 1 wide, nx = 10 and a visible range of -1.5 to 2.2, the start
    // is floor(3.5) = 3 and the end ceil(7.2) = 8, so columns 3 to 7 are drawn. The clamp leaves
    // an empty range when the sprite is off screen.
    const int i0 = std::clamp(static_cast<int>(std::floor((vmin.x - lo.x) / tile.x)), 0, nx);
    const int i1 = std::clamp(static_cast<int>(std::ceil((vmax.x - lo.x) / tile.x)), 0, nx);
    const int j0 = std::clamp(static_cast<int>(std::floor((vmin.y - lo.y) / tile.y)), 0, ny);
    const int j1 = std::clamp(static_cast<int>(std::ceil((vmax.y - lo.y) / tile.y)), 0, ny);
    // Multiplied in 64 bits, since two large tile counts could overflow an int.
    if (static_cast<int64_t>(i1 - i0) * (j1 - j0) > kMaxTilesPerSprite) {
        Log().warn("SdlRenderer: tiled sprite \"{}\" would need {} x {} tiles; not drawn", sprite.name, i1 - i0, j1 - j0);
        return;
    }
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            const glm::vec2 tlo = lo + glm::vec2(i, j) * tile;
            // Tiles in the last column and row are cut off at the rectangle's edge, not squeezed
            // into it.
            const glm::vec2 thi = glm::min(tlo + tile, hi);
            const glm::vec2 frac = (thi - tlo) / tile;
            // A cut tile keeps its bottom-left part. Texture rows run downwards, so the cut takes
            // rows off the top: with a height of 64 and frac.y = 0.25, sampling starts 48 rows
            // down and takes 16.
            const glm::vec4 s(src.x, src.y + src.w * (1.0f - frac.y), src.z * frac.x, src.w * frac.y);
            DrawRegion(tex, s, tlo, thi, a, r.color, sdlBlend, r.flipX, r.flipY);
            if (lit) DrawRegion(tex, s, tlo, thi, a, glow, addBlend, r.flipX, r.flipY);
        }
}

// Draws the `src` part of a texture, in texture pixels, onto the local rectangle lo..hi. The
// transform is reduced to the lengths of its axes, the angle of ex and whether it mirrors. The
// result goes to the compositor, a plain copy, SDL's rotation or a turned copy, in that order of
// preference.
void SdlRenderer::DrawRegion(const GpuTexture& tex, glm::vec4 src, glm::vec2 lo, glm::vec2 hi, const Affine& a,
                             glm::vec4 color, int blendMode, bool flipX, bool flipY) {
    if (!tex.texture || src.z <= 0.0f || src.w <= 0.0f) return;
    const float lx = glm::length(a.ex), ly = glm::length(a.ey);
    const float w = (hi.x - lo.x) * lx, h = (hi.y - lo.y) * ly;
    if (w <= 0.0f || h <= 0.0f) return;
    const glm::vec2 c = a.Apply((lo + hi) * 0.5f);
    // Half the diagonal reaches the corners at any angle, so this circle test can drop off-screen
    // pictures without working out the turned corners.
    const float radius = 0.5f * std::sqrt(w * w + h * h);
    if (c.x + radius < 0 || c.y + radius < 0 || c.x - radius > _screen.x || c.y - radius > _screen.y) return;
    // The angle follows ex alone, so a negative x scale shows up as a 180 degree turn. Together
    // with the vertical flip set below, that equals the horizontal mirroring wanted.
    float angle = std::atan2(a.ex.y, a.ex.x) * kRadToDeg;
    if (Cross(a.ex, a.ey) > 0.0f) flipY = !flipY; // mirrored by a negative scale
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);

    if (_direct && tex.soft) {
        FlushSdl();
        ++_stats.drawCalls;
        const int softFlip = (flipX ? SoftwareCompositor::FlipHorizontal : 0) | (flipY ? SoftwareCompositor::FlipVertical : 0);
        _compositor.Draw(*tex.soft, src, c, {w, h}, angle, softFlip,
                         {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)},
                         blendMode == SDL_BLENDMODE_ADD);
        return;
    }
    _compositor.Flush(); // SDL draws on top of what the compositor has queued
    _sdlPending = true;
    SDL_Texture* t = tex.texture;
    SDL_SetTextureColorMod(t, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(t, ToByte(color.a));
    SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(blendMode));
    const int sx0 = static_cast<int>(std::lround(src.x)), sy0 = static_cast<int>(std::lround(src.y));
    const int sx1 = static_cast<int>(std::lround(src.x + src.z)), sy1 = static_cast<int>(std::lround(src.y + src.w));
    // Both edges are rounded, not the start and the size, so that neighbouring regions share the
    // same border. From 10.4 with a width of 5.3 the edges are 10 and 16, giving 6 pixels. The
    // minimum of 1 keeps thin regions from vanishing.
    const SDL_Rect s{sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
    SDL_FRect d{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    ++_stats.drawCalls;
    if (std::abs(angle) < 0.01f && !flipX && !flipY) {
        // Snap edges to whole pixels, so neighbouring pieces (slices, tiles) meet without seams.
        const float x0 = std::round(d.x), y0 = std::round(d.y);
        d = {x0, y0, std::max(1.0f, std::round(d.x + d.w) - x0), std::max(1.0f, std::round(d.y + d.h) - y0)};
        SDL_RenderCopyF(_renderer, t, &s, &d);
        return;
    }
    if (!_software) {
        // A null centre makes SDL turn about the middle of the target rectangle. SDL's angles run
        // clockwise, which matches atan2 on a screen with y down.
        SDL_RenderCopyExF(_renderer, t, &s, &d, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // The software renderer rotates the picture anew on every call, which is many times
    // slower than a plain copy: draw a turned copy made once per angle step instead.
    const TurnedCopy* turned = Turned(t, s, angle, flip);
    if (!turned) return;
    // The tint goes on the copy, which is made untinted, so one copy serves all colours and both
    // blend modes.
    SDL_SetTextureColorMod(turned->texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(turned->texture, ToByte(color.a));
    SDL_SetTextureBlendMode(turned->texture, static_cast<SDL_BlendMode>(blendMode));
    // The copy is at source resolution, so it is stretched by the same factors as the source would
    // be. A 32 pixel source drawn 64 wide gives kx = 2, and a turned copy 48 wide becomes 96.
    const float kx = w / static_cast<float>(s.w), ky = h / static_cast<float>(s.h);
    const float tw = static_cast<float>(turned->width) * kx, th = static_cast<float>(turned->height) * ky;
    const float x0 = std::round(c.x - tw * 0.5f), y0 = std::round(c.y - th * 0.5f);
    const SDL_FRect td{x0, y0, std::max(1.0f, std::round(c.x + tw * 0.5f) - x0), std::max(1.0f, std::round(c.y + th * 0.5f) - y0)};
    SDL_RenderCopyF(_renderer, turned->texture, nullptr, &td);
}

// Returns a copy of the region with the turn and flip already applied, made on first use for each
// angle step. Null means the copy could not be made. The pointer leads into _turned, so it must
// not be kept beyond DropUnusedTurnedCopies.
const SdlRenderer::TurnedCopy* SdlRenderer::Turned(SDL_Texture* source, const SDL_Rect& src, float angle, int flip) {
    int step = static_cast<int>(std::lround(angle / kTurnStepDegrees));
    const int steps = static_cast<int>(std::lround(360.0f / kTurnStepDegrees));
    // % keeps the sign of a negative number, so the step is shifted up and reduced again. -90
    // degrees is step -45, which becomes 135, or 270 degrees.
    step = ((step % steps) + steps) % steps;
    const TurnKey key{source, src.x, src.y, src.w, src.h, step, flip};
    auto it = _turned.find(key);
    if (it != _turned.end()) {
        it->second.lastUsedFrame = _stats.frames;
        return it->second.texture ? &it->second : nullptr;
    }
    const float a = static_cast<float>(step) * kTurnStepDegrees;
    const float rad = a / kRadToDeg;
    const float cs = std::abs(std::cos(rad)), sn = std::abs(std::sin(rad));
    TurnedCopy copy;
    // This is the bounding box of the turned region: 40 x 20 at 90 degrees needs 20 x 40. The
    // subtraction absorbs rounding noise, and the extra 2 leave a transparent pixel on each side
    // for linear filtering to fade into.
    copy.width = static_cast<int>(std::ceil(static_cast<float>(src.w) * cs + static_cast<float>(src.h) * sn - 1e-3f)) + 2;
    copy.height = static_cast<int>(std::ceil(static_cast<float>(src.w) * sn + static_cast<float>(src.h) * cs - 1e-3f)) + 2;
    copy.lastUsedFrame = _stats.frames;
    copy.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, copy.width, copy.height);
    if (copy.texture) {
        // The current target is remembered and put back below, since the rest of the frame must
        // not be drawn into the copy.
        SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
        SDL_SetRenderTarget(_renderer, copy.texture);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
        SDL_RenderClear(_renderer);
        // Earlier draws may have left a tint and a blend mode on the source. White, full alpha and
        // no blending bring its pixels and their alpha over unchanged.
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        const SDL_FRect d{(static_cast<float>(copy.width) - static_cast<float>(src.w)) * 0.5f,
                          (static_cast<float>(copy.height) - static_cast<float>(src.h)) * 0.5f, static_cast<float>(src.w),
                          static_cast<float>(src.h)};
        SDL_RenderCopyExF(_renderer, source, &src, &d, a, nullptr, static_cast<SDL_RendererFlip>(flip));
        SDL_SetRenderTarget(_renderer, previous);
        SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeLinear);
        ++_stats.textureUploads;
    }
    // A failed copy is stored too, as null, so the creation is not tried again on each draw while
    // the entry lasts.
    auto& slot = _turned[key] = copy;
    return slot.texture ? &slot : nullptr;
}

// Drops copies that have been idle too long. A copy last used in frame 100 survives the check at
// frame 180 and goes at frame 240. While the map is over its cap, entries go in map order whatever
// their age, until the count is back at the cap.
void SdlRenderer::DropUnusedTurnedCopies() {
    for (auto it = _turned.begin(); it != _turned.end();) {
        if (_stats.frames - it->second.lastUsedFrame > kTurnedIdleFrames || _turned.size() > kMaxTurnedCopies) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _turned.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws a polygon in local space as a fan of triangles around poly[0], so each other corner must
// be visible from that point. Without a texture it is filled with the plain colour. `lo` and `hi`
// are the rectangle that the whole of `src` covers, not the polygon's own bounds. `radialEdges`
// needs poly[0] to be the centre of the fill.
void SdlRenderer::DrawPolygon(const GpuTexture* tex, glm::vec4 src, const std::vector<glm::vec2>& poly, glm::vec2 lo,
                              glm::vec2 hi, const Affine& a, glm::vec4 color, bool radialEdges) {
    if (poly.size() < 3) return;
    const SDL_Color col{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    std::vector<SDL_Vertex> verts;
    verts.reserve(poly.size() + (radialEdges ? 8 : 0));
    const glm::vec2 size = glm::max(hi - lo, glm::vec2(1e-6f));
    // `p` in local space; `alpha` scales the colour's alpha (0 for the outer side of a strip).
    auto vertex = [&](glm::vec2 p, float alpha) {
        const glm::vec2 sp = a.Apply(p);
        // Clamped: the renderer refuses texture coordinates outside 0..1, and a strip may
        // reach a pixel beyond the picture's rectangle.
        const glm::vec2 n = glm::clamp((p - lo) / size, glm::vec2(0.0f), glm::vec2(1.0f));
        SDL_Vertex v{};
        v.position = {sp.x, sp.y};
        v.color = col;
        v.color.a = static_cast<Uint8>(std::lround(static_cast<float>(col.a) * alpha));
        if (tex && tex->texture) {
            // Local y runs up and texture rows run down, so the vertical share is turned over. SDL
            // expects the coordinates as fractions of the whole texture.
            v.tex_coord = {(src.x + n.x * src.z) / static_cast<float>(tex->width),
                           (src.y + (1.0f - n.y) * src.w) / static_cast<float>(tex->height)};
        }
        verts.push_back(v);
    };
    for (const glm::vec2& p : poly) vertex(p, 1.0f);
    std::vector<int> indices;
    indices.reserve((poly.size() - 2) * 3 + (radialEdges ? 12 : 0));
    // Five points give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4): n points make n - 2
    // triangles.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    // SDL draws triangle edges hard, so each of the two cut edges gets a thin strip that fades to
    // transparent. The points next to the first and last rim points tell the strip which side the
    // fill is on.
    if (radialEdges) {
        // One screen pixel in local units, along x and along y.
        const glm::vec2 pixel(1.0f / std::max(1e-4f, glm::length(a.ex)), 1.0f / std::max(1e-4f, glm::length(a.ey)));
        const glm::vec2 centre = poly[0];
        // The edge centre -> rim, fading away from `inner`, a point of the fill beside it.
        auto strip = [&](glm::vec2 rim, glm::vec2 inner) {
            const glm::vec2 d = rim - centre;
            if (glm::dot(d, d) < 1e-8f) return;
            glm::vec2 n = glm::normalize(glm::vec2(-d.y, d.x));
            // Of the two normals of the edge, the one pointing away from the fill is wanted;
            // otherwise the strip would lie on top of the fill and leave the edge hard.
            if (glm::dot(n, inner - centre) > 0.0f) n = -n;
            // The strip is two screen pixels wide, converted to local units for each axis.
            const glm::vec2 out = n * pixel * 2.0f;
            const int base = static_cast<int>(verts.size());
            vertex(centre, 1.0f);
            vertex(rim, 1.0f);
            vertex(rim + out, 0.0f);
            vertex(centre + out, 0.0f);
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        };
        strip(poly[1], poly[2]);
        strip(poly.back(), poly[poly.size() - 2]);
    }
    SDL_Texture* t = tex ? tex->texture : nullptr;
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        // DrawRegion may have left the same texture in additive mode. The tint is carried by the
        // vertices instead.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    ++_stats.drawCalls;
    _compositor.Flush();
    _sdlPending = true;
    SDL_RenderGeometry(_renderer, t, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Draws a radial fill through the compositor with smooth cut edges, by masking a copy of the
// picture pixel by pixel. False means it cannot handle this case and the caller must draw the
// polygon instead; true means it is done, which includes a picture that lies off screen.
bool SdlRenderer::DrawRadialSoft(const GpuTexture& tex, glm::vec4 src, const std::vector<glm::vec2>& poly,
                                 bool clockwise, float amount, const UIRect& rect, const Affine& a, glm::vec4 color) {
    if (!_direct || !tex.soft || poly.size() < 3) return false;
    // Unturned and unmirrored only: x right and y down on the screen.
    if (std::abs(a.ex.y) > 1e-4f || std::abs(a.ey.x) > 1e-4f || a.ex.x <= 0.0f || a.ey.y >= 0.0f) return false;
    // Local y runs up, so the top-left corner on the screen is (min.x, max.y) and the bottom-right
    // one (max.x, min.y).
    const glm::vec2 p0 = a.Apply({rect.min.x, rect.max.y}), p1 = a.Apply({rect.max.x, rect.min.y});
    const int x0 = static_cast<int>(std::lround(p0.x)), y0 = static_cast<int>(std::lround(p0.y));
    const int w = static_cast<int>(std::lround(p1.x)) - x0, h = static_cast<int>(std::lround(p1.y)) - y0;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    if (x0 + w < 0 || y0 + h < 0 || x0 > _screen.x || y0 > _screen.y) return true;

    // The picture at this size is the compositor's cached variant; only the wedge's mask is
    // worked out anew, into a picture of this frame's own (the draw is queued).
    const SoftImage& whole = _compositor.SizedVariant(*tex.soft, src, w, h);
    // Each radial fill in a frame takes its own slot, as the queued draws still refer to the
    // earlier ones. The images are held by pointer, so growing the list does not move them.
    if (_radialUsed == _radialImages.size()) _radialImages.push_back(std::make_unique<SoftImage>());
    SoftImage& out = *_radialImages[_radialUsed++];
    out = SoftImage::Blank(w, h);
    // The variant is shared through the compositor's cache, so the mask has to be applied to a
    // copy.
    std::copy(whole.pixels.begin(), whole.pixels.end(), out.pixels.begin());

    // The wedge in screen pixels: centre, the two cut rays, and the sweep measured from the
    // start ray in the fill's turning direction (clockwise on the screen is +angle, y down).
    const glm::vec2 c = a.Apply(poly[0]) - glm::vec2(static_cast<float>(x0), static_cast<float>(y0));
    const glm::vec2 start = a.Apply(poly[1]) - a.Apply(poly[0]);
    const glm::vec2 end = a.Apply(poly.back()) - a.Apply(poly[0]);
    const glm::vec2 half(0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h));
    // Angles are taken in the rectangle's normalised square, as the fill defines them: a pixel
    // is inside when it lies within `sweep` of the start direction, turning the fill's way.
    constexpr float kTurn = 2.0f * 3.14159265f;
    // Dividing by the half size turns the rectangle into a square. In a 200 x 100 rectangle the
    // ray to the top-right corner, (100, -50), becomes (1, -1), which is -45 degrees.
    const float a0 = std::atan2(start.y / half.y, start.x / half.x);
    const float sweep = amount * kTurn;
    const float turn = clockwise ? 1.0f : -1.0f;
    const glm::vec2 s0(std::cos(a0), std::sin(a0));
    const glm::vec2 s1(std::cos(a0 + turn * sweep), std::sin(a0 + turn * sweep));
    const auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    // Example: a quarter fill clockwise from the top has s0 = (0, -1) and s1 = (1, 0). For q =
    // (0.5, -0.5) both cross products are 0.5, so the pixel is inside. Full and empty fills are
    // settled first, because there the two rays coincide and cannot tell them apart.
    const auto inside = [&](glm::vec2 q) {
        if (sweep >= kTurn) return true;
        if (sweep <= 0.0f) return false;
        // Within half a turn after the start ray, and within half a turn before the end ray.
        const bool afterStart = turn * cross(s0, q) >= 0.0f, beforeEnd = turn * cross(q, s1) >= 0.0f;
        // A sweep up to half a turn is the wedge between the rays; a larger one all but the wedge left over.
        return sweep <= 0.5f * kTurn ? afterStart && beforeEnd : afterStart || beforeEnd;
    };
    struct Ray {
        glm::vec2 dir{0.0f};
        bool point = true; // too short to have a direction: distance to the centre
    };
    const auto rayOf = [](glm::vec2 v) {
        const float len = glm::length(v);
        return len < 1e-4f ? Ray{} : Ray{v / len, false};
    };
    const Ray r0 = rayOf(start), r1 = rayOf(end);
    // Distance in screen pixels from p to the ray. Behind the centre the nearest point of the ray
    // is the centre itself; elsewhere it is the perpendicular distance.
    const auto rayDistance = [](glm::vec2 p, const Ray& ray) {
        if (ray.point) return glm::length(p);
        const float along = glm::dot(p, ray.dir);
        return along <= 0.0f ? glm::length(p) : std::abs(ray.dir.x * p.y - ray.dir.y * p.x);
    };
    for (int y = 0; y < h; ++y) {
        uint32_t* row = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            if (row[x] == 0u) continue;
            // Measured from the middle of the pixel, relative to the centre of the fill.
            const glm::vec2 p = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - c;
            // The side is tested in the normalised square but the distance below is in real
            // pixels, so the soft edge is equally wide on stretched pictures.
            const bool in = inside(p / half);
            const float dist = std::min(rayDistance(p, r0), rayDistance(p, r1));
            // Gives an edge one pixel wide: a pixel centre on the cut gets 0.5, one 0.2 pixels
            // inside gets 0.7 and one 0.2 outside gets 0.3. From half a pixel away it is fully in
            // or fully out.
            const float cover = std::clamp(in ? 0.5f + dist : 0.5f - dist, 0.0f, 1.0f);
            if (cover >= 1.0f) continue;
            const uint32_t k = static_cast<uint32_t>(cover * 256.0f);
            const uint32_t px = row[x];
            // Scales two channels per multiplication. An 8-bit channel times k, which is below 256
            // here, fits in 16 bits and cannot spill into its neighbour. With k = 128 a channel of
            // 255 becomes 127. Alpha is scaled like the colours.
            const uint32_t rb = ((px & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
            // Alpha and green were shifted down for the multiplication, so the high bytes of their
            // products already sit in the right place and need no shift back.
            const uint32_t ag = (((px >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
            row[x] = rb | ag;
        }
    }
    FlushSdl();
    ++_stats.drawCalls;
    _compositor.Draw(out, {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)},
                     {static_cast<float>(x0) + half.x, static_cast<float>(y0) + half.y}, {static_cast<float>(w), static_cast<float>(h)},
                     0.0f, 0, {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}, false);
    return true;
}

void SdlRenderer::FillSolid(glm::vec2 lo, glm::vec2 hi, const Affine& a, glm::vec4 color) {
    // The corners are listed in order around the rectangle, as the fan requires. Going through a
    // polygon lets the fill follow a turned or mirrored transform.
    DrawPolygon(nullptr, {}, {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, lo, hi, a, color);
}

// Splits the rectangle into three columns and three rows. Corners keep their size, edges stretch
// along one direction and the middle along both.
void SdlRenderer::DrawSliced(const Sprite& sprite, const GpuTexture& tex, glm::vec2 lo, glm::vec2 hi, const Affine& a,
                             glm::vec4 color, int blendMode) {
    // Borders keep their pixel size (one canvas unit per picture pixel at 100 pixels per
    // unit); a rectangle smaller than its borders shrinks them in proportion.
    const float unitsPerPixel = 100.0f / std::max(1e-3f, sprite.pixelsPerUnit);
    // The border is stored as left, bottom, right, top.
    float L = sprite.border.x * unitsPerPixel, B = sprite.border.y * unitsPerPixel;
    float R = sprite.border.z * unitsPerPixel, T = sprite.border.w * unitsPerPixel;
    const glm::vec2 size = hi - lo;
    if (L + R > size.x && L + R > 0.0f) {
        // With borders of 30 and 30 in a width of 40, k is 2/3 and each becomes 20. The middle
        // column is then empty and is skipped below.
        const float k = size.x / (L + R);
        L *= k;
        R *= k;
    }
    if (B + T > size.y && B + T > 0.0f) {
        const float k = size.y / (B + T);
        B *= k;
        T *= k;
    }
    const float xs[4] = {lo.x, lo.x + L, hi.x - R, hi.x};
    const float ys[4] = {lo.y, lo.y + B, hi.y - T, hi.y};
    const glm::vec4 src = SourceRect(sprite, tex);
    // The source borders are not shrunk with the rectangle's, so a small panel still shows its
    // whole corners, only smaller.
    const glm::vec4 bord = sprite.border * tex.scale;
    const float sx[4] = {src.x, src.x + bord.x, src.x + src.z - bord.z, src.x + src.z};
    // texture rows run top-down: the local bottom row of patches samples the picture's bottom
    const float sy[4] = {src.y + src.w, src.y + src.w - bord.y, src.y + bord.w, src.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips patches without area, such as those of a missing border.
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            // sy falls as j rises, so the upper edge of a patch is sy[j + 1]. For 64 rows with a
            // bottom border of 8 and a top one of 16, sy is 64, 56, 16, 0, and the bottom row
            // samples 8 rows from 56.
            const glm::vec4 s(sx[i], sy[j + 1], sx[i + 1] - sx[i], sy[j] - sy[j + 1]);
            DrawRegion(tex, s, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, a, color, blendMode);
        }
}

void SdlRenderer::DrawCanvas(const Canvas& canvas) { DrawUiNode(canvas.GetNode(), canvas); }

// Draws a node before its children, so children appear on top. A node without a RectTransform
// draws nothing itself, but its children are still visited.
void SdlRenderer::DrawUiNode(const Node& node, const Canvas& canvas) {
    if (!node.ActiveInHierarchy()) return;
    if (const auto* rt = node.GetComponent<RectTransform>()) {
        const glm::mat3 m = rt->LocalToCanvas();
        Affine a;
        // The transform to the screen is found by mapping the origin and the two unit points; the
        // differences are the local axes in screen pixels.
        a.origin = canvas.CanvasToScreen(UITransformPoint(m, {0.0f, 0.0f}));
        a.ex = canvas.CanvasToScreen(UITransformPoint(m, {1.0f, 0.0f})) - a.origin;
        a.ey = canvas.CanvasToScreen(UITransformPoint(m, {0.0f, 1.0f})) - a.origin;
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            const Component* c = node.ComponentAt(i);
            if (!c->Enabled()) continue;
            if (const auto* img = dynamic_cast<const Image*>(c)) DrawImage(*img, a);
            else if (const auto* text = dynamic_cast<const Text*>(c)) DrawText(*text, a);
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) DrawUiNode(*node.Child(i), canvas);
}

// Picks the way to draw from the image's type and fill. Without a usable picture the same shape is
// filled with the plain colour.
void SdlRenderer::DrawImage(const Image& image, const Affine& a) {
    const glm::vec4 color = image.DrawColor();
    if (color.a <= 0.0f) return;
    const UIRect rect = image.DrawRect();
    if (rect.Width() <= 0.0f || rect.Height() <= 0.0f) return;
    ++_stats.imagesDrawn;
    const Sprite* sprite = image.sprite;
    if (!sprite || !sprite->texture) {
        if (image.type == ImageType::Filled)
            DrawPolygon(nullptr, {}, image.FilledPolygon(), rect.min, rect.max, a, color,
                        image.fillMethod == FillMethod::Radial360);
        else FillSolid(rect.min, rect.max, a, color);
        return;
    }
    const int blend = static_cast<int>(SDL_BLENDMODE_BLEND);
    if (image.type == ImageType::Sliced && sprite->HasBorder()) {
        // A missing texture needs no check here, since DrawRegion returns at once without one.
        const GpuTexture tex = TextureFor(*sprite, a, false);
        DrawSliced(*sprite, tex, rect.min, rect.max, a, color, blend);
        return;
    }
    // Detail needed: screen pixels per picture pixel over the stretched rectangle.
    const float ppn = std::max(rect.Width() * glm::length(a.ex) / std::max(1.0f, sprite->PixelWidth()),
                               rect.Height() * glm::length(a.ey) / std::max(1.0f, sprite->PixelHeight()));
    const GpuTexture tex = _textures.Get(*sprite->texture, ppn, false);
    if (!tex.texture) return;
    const glm::vec4 src = SourceRect(*sprite, tex);
    // A completely filled image is just the whole picture, so it skips the polygon and its mask.
    if (image.type != ImageType::Filled || image.fillAmount >= 1.0f) {
        DrawRegion(tex, src, rect.min, rect.max, a, color, blend);
        return;
    }
    const std::vector<glm::vec2> poly = image.FilledPolygon();
    if (poly.size() < 3) return;
    if (image.fillMethod == FillMethod::Radial360) {
        if (DrawRadialSoft(tex, src, poly, image.fillClockwise, image.fillAmount, rect, a, color)) return;
        DrawPolygon(&tex, src, poly, rect.min, rect.max, a, color, true);
        return;
    }
    // Horizontal / vertical: the filled part is a rectangle; draw the matching part of the picture.
    glm::vec2 fmin = poly[0], fmax = poly[0];
    for (const auto& p : poly) {
        fmin = glm::min(fmin, p);
        fmax = glm::max(fmax, p);
    }
    const glm::vec2 n0 = (fmin - rect.min) / rect.Size(), n1 = (fmax - rect.min) / rect.Size();
    const glm::vec4 s(src.x + src.z * n0.x, src.y + src.w * (1.0f - n1.y), src.z * (n1.x - n0.x), src.w * (n1.y - n0.y));
    DrawRegion(tex, s, fmin, fmax, a, color, blend);
}

// Has the text rendered at its final size in screen pixels, so that the glyphs are not stretched
// afterwards, and places the finished block in the rectangle by its alignment.
void SdlRenderer::DrawText(const Text& text, const Affine& a) {
    if (text.text.empty()) return;
    const glm::vec4 color = text.DrawColor();
    if (color.a <= 0.0f) return;
    const auto* rt = text.GetRectTransform();
    if (!rt) return;
    const float scale = glm::length(a.ex);
    if (scale <= 1e-4f) return;
    const UIRect rect = rt->GetRect();
    const glm::vec2 pivot = Text::AlignmentPivot(text.alignment);

    TextRequest req;
    req.text = text.text;
    req.font = text.font;
    req.pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    // Leaving alpha out also keeps the request the same while a label fades.
    req.color = {ToByte(color.r), ToByte(color.g), ToByte(color.b), 255}; // alpha is applied when drawing
    req.style = text.bold ? TextStyleBold : TextStyleNormal;
    req.align = pivot.x < 0.25f ? TextAlignX::Left : (pivot.x > 0.75f ? TextAlignX::Right : TextAlignX::Center);
    // The wrap width is in pixels, rounded down so that lines do not outgrow the rectangle. Zero
    // stands for no wrapping.
    req.wrapWidth = text.wrap ? std::max(1, static_cast<int>(std::floor(rect.Width() * scale))) : 0;
    req.lineSpacing = text.lineSpacing;
    if (text.outlineColor) {
        const glm::vec4 oc = *text.outlineColor;
        req.outlinePx = std::max(1, static_cast<int>(std::lround(text.outlineWidth * scale)));
        req.outlineColor = {ToByte(oc.r), ToByte(oc.g), ToByte(oc.b), ToByte(oc.a)};
    }
    if (text.shrinkToFit && !text.wrap) {
        // The outline and the glyphs' hinting do not scale exactly: measure again until it fits.
        const float room = rect.Width() * scale;
        // At size 40 a text 250 pixels wide in a room of 200 is tried next at 32. The size drops
        // by at least 1 each time, so the loop cannot stick, and it ends after four tries even if
        // the text is still too wide.
        for (int tries = 0; tries < 4 && req.pixelSize > 1; ++tries) {
            const int width = _text.Measure(req).x;
            if (static_cast<float>(width) <= room || width <= 0) break;
            const int smaller = static_cast<int>(std::floor(static_cast<float>(req.pixelSize) * room / static_cast<float>(width)));
            req.pixelSize = std::max(1, std::min(req.pixelSize - 1, smaller));
        }
    }
    const TextImage* img = _text.Get(req);
    if (!img) return;
    ++_stats.textsDrawn;
    // Back to local units, so that the drawing transform brings the block to the pixel size it was
    // rendered at.
    const glm::vec2 block(static_cast<float>(img->width) / scale, static_cast<float>(img->height) / scale);
    // The pivot shares out the free space: with (0, 1) the block touches the left and top edges. A
    // block larger than the rectangle sticks out on the sides away from its alignment, or evenly
    // when centred.
    const glm::vec2 lo = rect.min + (rect.Size() - block) * pivot;
    // What is needed from img is copied out here; it is not read again after the shadow's own Get
    // below. The scale is 1 because `src` is given in the picture's own pixels.
    const GpuTexture gpu{img->texture, img->width, img->height, 1.0f, img->soft.get()};
    const glm::vec4 src(0.0f, 0.0f, static_cast<float>(img->width), static_cast<float>(img->height));
    const int blend = static_cast<int>(SDL_BLENDMODE_BLEND);
    if (text.shadowColor) {
        TextRequest shadow = req;
        const glm::vec4 sc = *text.shadowColor;
        shadow.color = {ToByte(sc.r), ToByte(sc.g), ToByte(sc.b), 255};
        // The outline takes the shadow's colour too, so the shadow is a single-coloured silhouette
        // as wide as the outlined text.
        if (shadow.outlinePx > 0) shadow.outlineColor = shadow.color;
        if (const TextImage* simg = _text.Get(shadow)) {
            const GpuTexture sg{simg->texture, simg->width, simg->height, 1.0f, simg->soft.get()};
            // The shadow is drawn before the text and fades with it: a shadow alpha of 0.5 on a
            // label at 0.5 gives 0.25. The offset is in local units with y up, so a negative y
            // moves it down.
            DrawRegion(sg, src, lo + text.shadowOffset, lo + text.shadowOffset + block, a,
                       {1.0f, 1.0f, 1.0f, sc.a * color.a}, blend);
        }
    }
    DrawRegion(gpu, src, lo, lo + block, a, {1.0f, 1.0f, 1.0f, color.a}, blend);
}

// Reads the drawn frame into tightly packed rows of 32-bit pixels. Call it after Render and before
// presenting, because SDL does not promise to keep the picture after that. An output of zero size
// returns false.
bool SdlRenderer::ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) {
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    argb.assign(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)), 0u);
    if (argb.empty()) return false;
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) != 0) {
        Log().error("ReadPixels: cannot read the frame: {}", SDL_GetError());
        return false;
    }
    return true;
}

// Saves the current frame as a picture, with the same timing as ReadPixels. Once the surface
// exists, success and failure alike run on to the end, where it is freed.
bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log().error("Screenshot: cannot make a {} x {} surface: {}", w, h, SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
    if (!ok) Log().error("Screenshot: cannot read the frame: {}", SDL_GetError());
    if (ok) {
        std::error_code ec;
        // With an error code a failure here does not throw; if the directory is missing, the write
        // below fails and is logged.
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        // A .jpg name gives a JPEG (a small picture for documents); anything else a PNG.
        std::string ext = file.extension().string();
        // Taking the character as unsigned matters, because std::tolower is undefined for negative
        // values, which letters outside ASCII can have.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        ok = (ext == ".jpg" || ext == ".jpeg" ? IMG_SaveJPG(surface, file.string().c_str(), 80)
                                               : IMG_SavePNG(surface, file.string().c_str())) == 0;
        if (!ok) Log().error("Screenshot: cannot write {}: {}", file.string(), IMG_GetError());
        else Log().info("Screenshot saved to {}", file.string());
    }
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine
