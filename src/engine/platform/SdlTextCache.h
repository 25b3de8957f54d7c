#pragma once
// Text labels turned into textures with SDL_ttf, cached by everything that changes their
// pixels, so a label that did not change costs no new rasterisation. Glyphs the main font
// lacks (CJK) are drawn with the fallback font. Each font file is read into memory once and
// every size is opened from there. With SDL's software renderer each label also keeps its
// pixels in memory, so the software compositor draws it with everything else.
#include "engine/platform/SoftImage.h"
#include "engine/render/RenderStats.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

enum TextStyleFlags : int { TextStyleNormal = 0, TextStyleBold = 1, TextStyleItalic = 2 };
enum class TextAlignX { Left, Center, Right };

struct TextRequest {
    std::string text;
    std::string font;     // family name; empty = DejaVu Sans
    int pixelSize = 24;   // font size in output pixels
    glm::u8vec4 color{255};
    int style = TextStyleNormal;
    TextAlignX align = TextAlignX::Left; // of lines within the block
    int wrapWidth = 0;    // pixels; 0 = break only at '\n'
    float lineSpacing = 1.0f;
    int outlinePx = 0;    // outline drawn around the glyphs in outlineColor (0 = none)
    glm::u8vec4 outlineColor{0, 0, 0, 255};

    auto Key() const {
        return std::tie(text, font, pixelSize, color.r, color.g, color.b, color.a, style, align, wrapWidth,
                        lineSpacing, outlinePx, outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a);
    }
    bool operator<(const TextRequest& o) const { return Key() < o.Key(); }
};

struct TextImage {
    SDL_Texture* texture = nullptr;
    // The same pixels in memory, premultiplied, for the software compositor (software renderer only).
    std::shared_ptr<const SoftImage> soft;
    int width = 0;
    int height = 0;
    int64_t lastUsedFrame = 0;
};

class SdlTextCache {
public:
    SdlTextCache(SDL_Renderer* renderer, RenderStats& stats);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The label's texture (nullptr for empty text or when no font can be opened).
    const TextImage* Get(const TextRequest& request);
    // Size the label would have, without making a texture.
    glm::ivec2 Measure(const TextRequest& request);
    // Drops labels unused for `maxIdleFrames` frames; call once per frame.
    void EndFrame(int maxIdleFrames = 600);
    size_t Size() const { return _entries.size(); }
    void Clear();

    // The SDL_ttf font for a family, style and pixel size (cached); nullptr with a log line.
    // Outlined glyphs come from a font of their own, opened with that outline: changing a
    // font's outline empties its glyph cache, so every label would draw its glyphs anew.
    TTF_Font* Font(const std::string& family, int style, int pixelSize, int outline = 0);

private:
    SDL_Surface* Compose(const TextRequest& request, bool measureOnly, glm::ivec2* size);
    using FontFiles = std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>>; // by path
    // The bytes of a font file (read once; nullptr with a log line when it cannot be read).
    std::shared_ptr<const std::vector<uint8_t>> FileBytes(const std::string& path);

    SDL_Renderer* _renderer;
    RenderStats& _stats;
    bool _keepPixels = false; // the software renderer: labels also keep their pixels in memory
    bool _ttfStarted = false;
    int64_t _frame = 0;
    std::map<TextRequest, TextImage> _entries;
    FontFiles _files;
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> _fonts; // hold views of _files
};

} // namespace engine
