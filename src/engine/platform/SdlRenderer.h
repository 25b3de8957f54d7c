#pragma once
// Draws a scene with an SDL renderer: the world (every active SpriteRenderer, sorted by
// sorting order then hierarchy order, seen through the main camera, interpolated between
// fixed steps), then every root canvas on top in draw order.
// With SDL's software renderer, pictures are composited straight into the window surface by
// a SoftwareCompositor (SDL's own blitters are slow when scaling, tinting and blending at
// once); text and polygons still go through SDL, in draw order.
#include "engine/platform/SdlTextCache.h"
#include "engine/platform/SdlTextureCache.h"
#include "engine/platform/SoftwareCompositor.h"
#include "engine/render/RenderStats.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

class Scene;
class Node;
class Canvas;
class Image;
class Text;
class SpriteRenderer;
class SpriteLibrary;
struct Sprite;

class SdlRenderer {
public:
    // How much of an additive sprite's picture is added over the picture itself (see DrawWorldItem).
    static constexpr float kGlowStrength = 0.5f;

    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws one frame of `scene` into the back buffer (does not present).
    void Render(const Scene& scene);

    // Native picture pixels -> texture pixels; the program sets it from the screen size.
    void SetRasterScale(float scale) { _textures.SetRasterScale(scale); }
    // Rasterises every picture of the library now (on worker threads).
    int Prewarm(const SpriteLibrary& library);

    // Writes the back buffer to a PNG file (a JPEG for a .jpg or .jpeg name); false with a log line.
    bool SaveScreenshot(const std::filesystem::path& file);
    // The frame drawn last, as 0xAARRGGBB pixels, rows top to bottom.
    bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height);

    RenderStats& Stats() { return _stats; }
    SdlTextCache& TextCache() { return _text; }
    SdlTextureCache& Textures() { return _textures; }
    const SoftwareCompositor& Compositor() const { return _compositor; }
    SDL_Renderer* Handle() const { return _renderer; }

    // Local space -> screen pixels as an affine map: screen = origin + x * ex + y * ey.
    struct Affine {
        glm::vec2 origin{0.0f};
        glm::vec2 ex{1.0f, 0.0f};
        glm::vec2 ey{0.0f, -1.0f};
        glm::vec2 Apply(glm::vec2 p) const { return origin + p.x * ex + p.y * ey; }
    };

private:
    struct WorldItem {
        int order;
        int sequence;
        const SpriteRenderer* renderer;
        Affine toScreen;
    };

    void CollectWorld(const Node& node, const glm::mat4* correction, std::vector<WorldItem>& out, int& sequence);
    void DrawWorldItem(const WorldItem& item);
    void DrawCanvas(const Canvas& canvas);
    void DrawUiNode(const Node& node, const Canvas& canvas);
    void DrawImage(const Image& image, const Affine& a);
    void DrawText(const Text& text, const Affine& a);

    // Draws the part `src` (texture pixels, y down) of a picture over the local rectangle
    // [lo, hi] (y up) mapped by `a`.
    void DrawRegion(const GpuTexture& tex, glm::vec4 src, glm::vec2 lo, glm::vec2 hi, const Affine& a,
                    glm::vec4 color, int blendMode, bool flipX = false, bool flipY = false);
    void DrawSliced(const Sprite& sprite, const GpuTexture& tex, glm::vec2 lo, glm::vec2 hi, const Affine& a,
                    glm::vec4 color, int blendMode);
    // A convex fan around poly[0]. With `radialEdges` (a radial fill: poly[0] is the centre)
    // the two cut edges from the centre get a two-pixel strip fading to transparent outside
    // the fill, so a turning ring's edge is smooth.
    void DrawPolygon(const GpuTexture* tex, glm::vec4 src, const std::vector<glm::vec2>& poly, glm::vec2 lo,
                     glm::vec2 hi, const Affine& a, glm::vec4 color, bool radialEdges = false);
    // The software renderer's radial fill of an unturned picture: resampled (bilinear) to its
    // screen size and masked by the wedge with one pixel of smoothing across each cut edge, so
    // neither the ring's rim nor its cut edges show steps. False when it does not apply.
    bool DrawRadialSoft(const GpuTexture& tex, glm::vec4 src, const std::vector<glm::vec2>& poly, bool clockwise,
                        float amount, const UIRect& rect, const Affine& a, glm::vec4 color);
    void FillSolid(glm::vec2 lo, glm::vec2 hi, const Affine& a, glm::vec4 color);
    GpuTexture TextureFor(const Sprite& sprite, const Affine& a, bool grey);

    // Software rendering: pictures turned by a multiple of a small angle step, made once.
    struct TurnedCopy {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int64_t lastUsedFrame = 0;
    };
    using TurnKey = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
    const TurnedCopy* Turned(SDL_Texture* source, const SDL_Rect& src, float angle, int flip);
    void DropUnusedTurnedCopies();

    // Points the compositor at the window surface for this frame (software renderer only).
    void BeginDirectDrawing();
    // SDL queues its draws: they must land before the compositor writes pixels after them.
    void FlushSdl();

    SDL_Renderer* _renderer;
    bool _software = false;
    bool _direct = false;     // pictures go through the compositor this frame
    bool _sdlPending = false; // SDL draws queued since the last flush
    RenderStats _stats;
    SdlTextureCache _textures;
    SdlTextCache _text;
    SoftwareCompositor _compositor;
    // The masked pictures of this frame's radial fills (queued in the compositor until it draws), reused.
    std::vector<std::unique_ptr<SoftImage>> _radialImages;
    size_t _radialUsed = 0;
    glm::vec2 _screen{0.0f};
    std::vector<WorldItem> _items;
    std::map<TurnKey, TurnedCopy> _turned;
};

} // namespace engine
