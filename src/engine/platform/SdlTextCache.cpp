/*
 * Lays text out as lines of same-font runs, draws them into one ARGB surface and uploads that as a
 * texture stored under its whole request. On a miss, Get runs Compose, which takes its fonts from
 * Font, which in turn opens them over the bytes held by FileBytes. Measure runs the same Compose
 * but stops before drawing, so measured and drawn sizes agree. Get stamps an entry with the frame
 * counter that EndFrame advances, and entries left idle too long are dropped there. Fonts and file
 * bytes stay until destruction, as Clear removes only labels.
 */
#include "engine/platform/SdlTextCache.h"

#include "engine/core/Log.h"
#include "engine/platform/FontLocator.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Decodes one UTF-8 code point at `i` and advances `i`; bad bytes give U+FFFD.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) { ++i; return c; }
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else { ++i; return 0xFFFD; }
    // `i + extra` is the index of the last byte the sequence needs. When it lies past the end, the
    // rest of the string is consumed as a single U+FFFD.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // The offending byte is not consumed, so it is decoded next as a lead byte of its own.
        // Since k is at least 1, `i` still moves forward and the caller's loop ends.
        if ((cc & 0xC0) != 0x80) { i += static_cast<size_t>(k); return 0xFFFD; }
        // Each continuation byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138 and then
        // 0x4E2D.
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Covers CJK ideographs, kana, Hangul syllables and full-width forms. Compose makes each such
// character a token of its own, so a line can break between any two of them without a space.
bool IsWide(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Gives nullptr for a missing, empty or partly read file. The limit of 1 GiB also keeps the size
// within the int that Font passes to SDL.
std::shared_ptr<const std::vector<uint8_t>> ReadFontFile(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in || size == 0 || size > (size_t{1} << 30)) return nullptr;
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) return nullptr;
    return bytes;
}

// A stretch of text drawn with one font. The font is borrowed from the cache's font map and is not
// closed here.
struct Run {
    std::string text;
    TTF_Font* font;
};

// The width stays 0 until Compose has trimmed the line's trailing spaces and measured it.
struct Line {
    std::vector<Run> runs;
    int width = 0;
};

} // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, RenderStats& stats) : _renderer(renderer), _stats(stats) {
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        _keepPixels = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0;
    // SDL_ttf is started only if nobody else has done so, and `_ttfStarted` remembers it, so the
    // destructor quits only what this object started.
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) Log().error("SdlTextCache: cannot start SDL_ttf: {}", TTF_GetError());
        else _ttfStarted = true;
    }
}

// Failures are not stored here, so another call tries the disk again. Font stores its null result,
// though, which limits the retries to new combinations of family, style, size and outline.
std::shared_ptr<const std::vector<uint8_t>> SdlTextCache::FileBytes(const std::string& path) {
    if (auto it = _files.find(path); it != _files.end()) return it->second;
    auto bytes = ReadFontFile(path);
    if (!bytes) Log().error("SdlTextCache: cannot read {}", path);
    else _files[path] = bytes;
    return bytes;
}

// The order matters: fonts must be closed before TTF_Quit, and while `_files` still holds the
// bytes they read from.
SdlTextCache::~SdlTextCache() {
    Clear();
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(font);
    _fonts.clear();
    if (_ttfStarted) TTF_Quit();
}

// Pointers handed out by Get dangle after this call.
void SdlTextCache::Clear() {
    for (auto& [key, img] : _entries)
        if (img.texture) SDL_DestroyTexture(img.texture);
    _entries.clear();
}

TTF_Font* SdlTextCache::Font(const std::string& family, int style, int pixelSize, int outline) {
    const std::string fam = family.empty() ? FontLocator::DefaultFamily : family;
    const auto key = std::make_tuple(fam, style, pixelSize, outline);
    // A null font is a stored result too, so a font that cannot be opened is looked up and logged
    // once per key rather than for every label.
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    const std::string path = FontLocator::Find(fam, (style & TextStyleBold) != 0, (style & TextStyleItalic) != 0);
    if (const auto bytes = path.empty() ? nullptr : FileBytes(path)) {
        // From memory: the file is read once for all the sizes it is opened at.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The 1 hands `rw` over to SDL_ttf, which closes it even when opening fails. The bytes
        // behind it are not copied, so they must stay in `_files` as long as the font is open.
        font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
        if (!font) Log().error("SdlTextCache: cannot open {}: {}", path, TTF_GetError());
        else if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    _fonts[key] = font;
    return font;
}

// The caller owns the returned surface and must free it. A nullptr result is also normal: it comes
// back when only measuring and when nothing visible remains. `size` is written in both of those
// cases, but is left untouched when no font opens.
SDL_Surface* SdlTextCache::Compose(const TextRequest& request, bool measureOnly, glm::ivec2* size) {
    const int px = std::clamp(request.pixelSize, 1, 512);
    TTF_Font* main = Font(request.font, request.style, px);
    // The fallback is requested without bold, whatever the label's style. If the main font is
    // missing, it takes over the whole label.
    TTF_Font* cjk = Font(FontLocator::CjkFamily, request.style & ~TextStyleBold, px);
    if (!main) main = cjk;
    if (!main) return nullptr;

    // ASCII goes to the main font without a glyph lookup. Other characters move to the fallback
    // only when the main font lacks them.
    auto fontFor = [&](char32_t cp) {
        if (cp < 0x80 || !cjk || cjk == main) return main;
        return TTF_GlyphIsProvided32(main, static_cast<Uint32>(cp)) ? main : cjk;
    };
    auto runWidth = [](const Run& r) {
        int w = 0, h = 0;
        if (!r.text.empty()) TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h);
        return w;
    };
    auto lineWidth = [&](const Line& l) {
        int w = 0;
        for (const auto& r : l.runs) w += runWidth(r);
        return w;
    };
    auto append = [](Line& line, TTF_Font* font, const std::string& piece) {
        if (line.runs.empty() || line.runs.back().font != font) line.runs.push_back({"", font});
        line.runs.back().text += piece;
    };

    // Split into tokens (words with their trailing space, single wide characters), then lines.
    std::vector<Line> lines(1);
    std::string token;
    std::vector<std::pair<TTF_Font*, std::string>> tokenParts;
    // Tries the pending token on a copy of the last line and keeps the copy if it fits. A token
    // too wide for an empty line stays there and overflows, as words are not split. The trailing
    // space counts: at a wrap width of 100, a 60-pixel line plus a 38-pixel word and a 4-pixel
    // space makes 102 and wraps.
    auto flushToken = [&] {
        if (tokenParts.empty()) return;
        Line candidate = lines.back();
        for (const auto& [f, t] : tokenParts) append(candidate, f, t);
        if (request.wrapWidth > 0 && !lines.back().runs.empty() && lineWidth(candidate) > request.wrapWidth) {
            Line fresh;
            for (const auto& [f, t] : tokenParts) append(fresh, f, t);
            lines.push_back(std::move(fresh));
        } else {
            lines.back() = std::move(candidate);
        }
        tokenParts.clear();
    };
    // One word can mix fonts, so a token is a list of parts that wraps as a unit.
    auto addToPart = [&](TTF_Font* f, const std::string& bytes) {
        if (tokenParts.empty() || tokenParts.back().first != f) tokenParts.push_back({f, ""});
        tokenParts.back().second += bytes;
    };
    const std::string& s = request.text;
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const char32_t cp = NextCodePoint(s, i);
        const std::string bytes = s.substr(start, i - start);
        if (cp == '\n') {
            // The pending word must land on the old line before the new one is opened. Consecutive
            // newlines leave empty lines, which still take up height.
            flushToken();
            lines.emplace_back();
            continue;
        }
        // Dropped so that "\r\n" breaks the line once and no glyph is drawn for it.
        if (cp == '\r') continue;
        if (IsWide(cp)) {
            flushToken();
            addToPart(fontFor(cp), bytes);
            flushToken();
        } else {
            addToPart(fontFor(cp), bytes);
            if (cp == ' ') flushToken();
        }
    }
    // The last word usually has no space after it and would otherwise be lost.
    flushToken();

    // Takes the larger metrics of both fonts even if the label uses only one, so runs in either
    // font share a baseline and the line height does not depend on the characters.
    int ascent = TTF_FontAscent(main), lineSkip = TTF_FontLineSkip(main), height = TTF_FontHeight(main);
    if (cjk && cjk != main) {
        ascent = std::max(ascent, TTF_FontAscent(cjk));
        lineSkip = std::max(lineSkip, TTF_FontLineSkip(cjk));
        height = std::max(height, TTF_FontHeight(cjk));
    }
    lineSkip = std::max(1, static_cast<int>(std::lround(lineSkip * std::clamp(request.lineSpacing, 0.1f, 10.0f))));
    int blockW = 0;
    for (auto& l : lines) {
        // trailing spaces do not count towards the line's width
        if (!l.runs.empty()) {
            auto& last = l.runs.back().text;
            while (!last.empty() && last.back() == ' ') last.pop_back();
        }
        l.width = lineWidth(l);
        blockW = std::max(blockW, l.width);
    }
    const int pad = std::clamp(request.outlinePx, 0, 32);
    // The last line counts with its full height instead of the line skip: three lines with a skip
    // of 28 and a height of 30 give 2 * 28 + 30 = 86, plus the padding on both sides.
    const int blockH = lineSkip * static_cast<int>(lines.size() - 1) + height;
    if (size) *size = {blockW > 0 ? blockW + 2 * pad : 0, blockW > 0 ? blockH + 2 * pad : 0};
    if (measureOnly || blockW <= 0) return nullptr;

    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, blockW + 2 * pad, blockH + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        Log().error("SdlTextCache: cannot make a text surface: {}", SDL_GetError());
        return nullptr;
    }
    // Transparent, but already in the text's colour: blending a soft glyph edge mixes in the
    // colour underneath, and black there would darken the rim.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, request.color.r, request.color.g, request.color.b, 0));
    // The outline layer draws the same runs with outlined copies of their fonts; metrics
    // (widths, ascent) are the plain fonts'.
    const auto outlined = [&](TTF_Font* plain, int outline) {
        // If the outlined font cannot be opened, the layer is drawn with the plain one.
        if (outline <= 0) return plain;
        TTF_Font* o = plain == cjk ? Font(FontLocator::CjkFamily, request.style & ~TextStyleBold, px, outline)
                                   : Font(request.font, request.style, px, outline);
        return o ? o : plain;
    };
    auto drawLayer = [&](const SDL_Color& color, int outline) {
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& l = lines[li];
            int x = pad;
            if (request.align == TextAlignX::Center) x += (blockW - l.width) / 2;
            else if (request.align == TextAlignX::Right) x += blockW - l.width;
            const int baseline = pad + static_cast<int>(li) * lineSkip + ascent;
            for (const auto& r : l.runs) {
                if (r.text.empty()) continue;
                SDL_Surface* piece = TTF_RenderUTF8_Blended(outlined(r.font, outline), r.text.c_str(), color);
                if (piece) {
                    // An outlined glyph run is `outline` pixels larger on every side.
                    SDL_SetSurfaceBlendMode(piece, outline > 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    // Subtracting each font's own ascent puts all runs on the common baseline.
                    // With a baseline of 30, an ascent of 24 and an outline of 2, the piece starts
                    // at y = 4.
                    SDL_Rect dst{x - outline, baseline - TTF_FontAscent(r.font) - outline, piece->w, piece->h};
                    SDL_BlitSurface(piece, nullptr, out, &dst);
                    SDL_FreeSurface(piece);
                }
                x += runWidth(r);
            }
        }
    };
    // The outline layer goes first so that the text covers its inner part. `pad` is both the
    // margin and the outline width, so the outline just fits inside the surface.
    if (pad > 0) {
        const auto& oc = request.outlineColor;
        drawLayer(SDL_Color{oc.r, oc.g, oc.b, oc.a}, pad);
    }
    drawLayer(SDL_Color{request.color.r, request.color.g, request.color.b, request.color.a}, 0);
    return out;
}

// Neither stores a result nor refreshes an entry's last used frame, so measuring alone does not
// keep a label alive, and an uncached request is laid out on each call.
glm::ivec2 SdlTextCache::Measure(const TextRequest& request) {
    if (auto it = _entries.find(request); it != _entries.end()) return {it->second.width, it->second.height};
    glm::ivec2 size{0};
    Compose(request, true, &size);
    return size;
}

// The pointer stays valid while other labels are added, since map nodes do not move, but only
// until EndFrame drops the entry or Clear runs.
const TextImage* SdlTextCache::Get(const TextRequest& request) {
    if (request.text.empty()) return nullptr;
    if (auto it = _entries.find(request); it != _entries.end()) {
        it->second.lastUsedFrame = _frame;
        ++_stats.textCacheHits;
        return it->second.texture ? &it->second : nullptr;
    }
    ++_stats.textRasterizations;
    glm::ivec2 size{0};
    SDL_Surface* surface = Compose(request, false, &size);
    TextImage img;
    img.lastUsedFrame = _frame;
    if (surface) {
        img.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        img.width = surface->w;
        img.height = surface->h;
        // The pitch is in bytes, so dividing it by 4 gives the row length in pixels.
        if (_keepPixels && !SDL_MUSTLOCK(surface) && surface->format->format == SDL_PIXELFORMAT_ARGB8888)
            img.soft = std::make_shared<const SoftImage>(SoftImage::FromArgb(
                surface->w, surface->h, static_cast<const uint32_t*>(surface->pixels), surface->pitch / 4));
        SDL_FreeSurface(surface);
        if (img.texture) SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
        else Log().error("SdlTextCache: cannot upload a label: {}", SDL_GetError());
    }
    // Stored even without a texture, so a label of spaces or a failed one is not composed again
    // each frame. It expires like the others.
    auto& slot = _entries[request] = img;
    return slot.texture ? &slot : nullptr;
}

void SdlTextCache::EndFrame(int maxIdleFrames) {
    ++_frame;
    for (auto it = _entries.begin(); it != _entries.end();) {
        // With a limit of 600, a label last used in frame 100 survives frame 700 and is dropped at
        // 701.
        if (_frame - it->second.lastUsedFrame > maxIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
