// Drawing cost with the software renderer on an offscreen 720 x 1280 window: a frame of
// 1,500 world sprites, 200 UI images and 30 text labels; and the time from start to the
// first drawn frame (window, asset scan, rasterising every picture, one frame); and the software
// compositor alone, one kind of drawing at a time, on one thread (pixels drawn per second).
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SoftwareCompositor.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace engine;

// `software`: SDL's software renderer (deterministic, the slowest); otherwise SDL picks one
// (on the offscreen driver that is OpenGL through Mesa when EGL is there).
std::unique_ptr<SdlWindow> OpenWindow(bool software = true) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, software ? "software" : "");
    auto window = std::make_unique<SdlWindow>();
    WindowOptions o;
    o.vsync = false;
    o.hidden = true;
    if (!window->Open(o)) return nullptr;
    return window;
}

enum Part { Background = 1, Food = 2, Segments = 4, Images = 8, Labels = 16, All = 31 };

// A match-like frame: arena tiles, food, snake segments, HUD images and labels.
void BuildFrame(Scene& scene, SpriteLibrary& lib, int parts = All) {
    Random rnd(7);
    auto* cam = scene.CreateNode("Camera")->AddComponent<Camera>();
    cam->orthographicSize = 6.4f;
    Node* bg = scene.CreateNode("Background");
    bg->SetActive((parts & Background) != 0);
    auto* bgr = bg->AddComponent<SpriteRenderer>();
    bgr->sprite = lib.Get("arena/bg1");
    bgr->drawMode = SpriteDrawMode::Tiled;
    bgr->size = {110.0f, 110.0f};
    bgr->sortingOrder = -100;
    const auto foods = lib.Names("food/set0/");
    for (int i = 0; i < 1000; ++i) {
        auto* r = scene.CreateNode("Food")->AddComponent<SpriteRenderer>();
        r->SetEnabled((parts & Food) != 0);
        r->sprite = lib.Get(foods[static_cast<size_t>(i) % foods.size()]);
        r->GetNode().SetLocalPosition(rnd.Range(-3.6f, 3.6f), rnd.Range(-6.4f, 6.4f));
    }
    const Sprite* segment = lib.Get("snake/segment");
    for (int i = 0; i < 499; ++i) {
        auto* r = scene.CreateNode("Segment")->AddComponent<SpriteRenderer>();
        r->SetEnabled((parts & Segments) != 0);
        r->sprite = segment;
        r->color = {rnd.Value(), rnd.Value(), rnd.Value(), 1.0f};
        r->sortingOrder = 10;
        r->GetNode().SetLocalScale(0.21f);
        r->GetNode().SetLocalPosition(rnd.Range(-3.6f, 3.6f), rnd.Range(-6.4f, 6.4f));
        r->GetNode().SetLocalEulerAngles({0, 0, rnd.Range(0.0f, 360.0f)});
    }
    Node* canvas = scene.CreateNode("Canvas");
    RectTransform::Of(*canvas);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    const char* ui[4] = {"ui/icons/coin", "ui/minimap_dot", "ui/button_blue", "ui/panel"};
    for (int i = 0; i < 200; ++i) {
        Node* n = scene.CreateNode("Image", canvas);
        auto* rt = RectTransform::Of(*n);
        rt->anchoredPosition = {rnd.Range(-330.0f, 330.0f), rnd.Range(-600.0f, 600.0f)};
        rt->sizeDelta = i % 4 >= 2 ? glm::vec2(120, 60) : glm::vec2(32, 32);
        n->SetActive((parts & Images) != 0);
        auto* img = n->AddComponent<Image>();
        img->sprite = lib.Get(ui[i % 4]);
        img->type = i % 4 >= 2 ? ImageType::Sliced : ImageType::Simple;
    }
    for (int i = 0; i < 30; ++i) {
        Node* n = scene.CreateNode("Label", canvas);
        auto* rt = RectTransform::Of(*n);
        rt->anchoredPosition = {0.0f, -600.0f + 40.0f * static_cast<float>(i)};
        rt->sizeDelta = {600, 36};
        n->SetActive((parts & Labels) != 0);
        auto* t = n->AddComponent<Text>();
        t->text = "Player " + std::to_string(i + 1) + "   score " + std::to_string(1000 * (30 - i));
        t->fontSize = 24;
    }
}

void BM_Frame(benchmark::State& state) {
    auto window = OpenWindow(state.range(1) != 0);
    if (!window) {
        state.SkipWithError("no video");
        return;
    }
    SpriteLibrary lib;
    lib.Load(ARVELLA_ASSET_DIR);
    SdlRenderer renderer(window->Renderer());
    renderer.Prewarm(lib);
    Scene scene;
    BuildFrame(scene, lib, static_cast<int>(state.range(0)));
    scene.Frame(0.0f);
    renderer.Render(scene); // fill the caches
    for (auto _ : state) {
        renderer.Render(scene);
        SDL_RenderPresent(window->Renderer());
    }
    state.SetLabel(window->DriverName());
    state.counters["sprites"] = renderer.Stats().spritesDrawn;
    state.counters["images"] = renderer.Stats().imagesDrawn;
    state.counters["texts"] = renderer.Stats().textsDrawn;
    state.counters["drawCalls"] = renderer.Stats().drawCalls;
}
// Argument: which parts are drawn (31 = the whole frame; the others show what each part costs).
// Second argument: 1 = software renderer, 0 = the renderer SDL picks.
BENCHMARK(BM_Frame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->ArgNames({"parts", "software"})
    ->Args({All, 1})->Args({0, 1})->Args({Background, 1})->Args({Food, 1})->Args({Segments, 1})->Args({Images, 1})
    ->Args({Labels, 1})->Args({All, 0});

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto window = OpenWindow();
        if (!window) {
            state.SkipWithError("no video");
            return;
        }
        SpriteLibrary lib;
        lib.Load(ARVELLA_ASSET_DIR);
        SdlRenderer renderer(window->Renderer());
        renderer.Prewarm(lib);
        Scene scene;
        BuildFrame(scene, lib);
        scene.Frame(0.0f);
        renderer.Render(scene);
        SDL_RenderPresent(window->Renderer());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Pictures for the compositor alone: an opaque floor tile, a disc with a soft edge (a snake's
// segment) and a block of glyph-like strokes (a label), premultiplied.
SoftImage FloorTile() {
    SoftImage img = SoftImage::Blank(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            img.pixels[static_cast<size_t>(y * 256 + x)] = 0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
                                                         static_cast<uint32_t>((y * 5) & 0xFF) << 8 | 0x40u;
    img.MarkOpaque();
    return img;
}
SoftImage Disc(int size) {
    SoftImage img = SoftImage::Blank(size, size);
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            const auto a = static_cast<uint32_t>(std::clamp(r - d, 0.0f, 1.0f) * 255.0f);
            const uint32_t c = a * static_cast<uint32_t>(x) / static_cast<uint32_t>(size);
            img.pixels[static_cast<size_t>(y * size + x)] = a << 24 | c << 16 | (a / 2) << 8 | a;
        }
    return img;
}
SoftImage Strokes(int w, int h) {
    SoftImage img = SoftImage::Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = (x / 3 + y / 4) % 3 == 0 ? 255u : ((x + y) % 5 == 0 ? 120u : 0u);
            img.pixels[static_cast<size_t>(y * w + x)] = a * 0x01010101u;
        }
    return img;
}

enum CompositorCase { OpaqueFloor, ZoomingFloor, TurnedSegments, Labels1to1 };

void BM_Compositor(benchmark::State& state) {
    const auto which = static_cast<CompositorCase>(state.range(0));
    std::vector<uint32_t> screen(720 * 1280, 0xFF102030u);
    SoftwareCompositor compositor(size_t{96} << 20, 1);
    compositor.SetTarget({screen.data(), 720, 1280, 720});
    const SoftImage floor = FloorTile(), disc = Disc(64), label = Strokes(300, 36);
    Random rnd(11);
    std::vector<glm::vec3> segments(300); // x, y, angle
    for (auto& s : segments) s = {rnd.Range(0.0f, 720.0f), rnd.Range(0.0f, 1280.0f), rnd.Range(0.0f, 360.0f)};
    int64_t frame = 0, pixels = 0;
    for (auto _ : state) {
        switch (which) {
        case OpaqueFloor:
        case ZoomingFloor: {
            // The zoom changes the tile's size every frame, as the home camera's does.
            const float tile = which == OpaqueFloor ? 240.0f : 230.0f + 20.0f * std::sin(0.05f * static_cast<float>(frame));
            for (float y = 0.0f; y < 1280.0f + tile; y += tile)
                for (float x = 0.0f; x < 720.0f + tile; x += tile)
                    compositor.Draw(floor, {0, 0, 256, 256}, {x, y}, {tile, tile}, 0.0f, 0, glm::u8vec4(255), false);
            pixels += 720 * 1280;
            break;
        }
        case TurnedSegments:
            for (const auto& s : segments)
                compositor.Draw(disc, {0, 0, 64, 64}, {s.x, s.y}, {44.0f, 44.0f}, s.z + static_cast<float>(frame), 0,
                                {200, 180, 255, 255}, false);
            pixels += static_cast<int64_t>(segments.size()) * 44 * 44;
            break;
        case Labels1to1:
            for (int i = 0; i < 30; ++i)
                compositor.Draw(label, {0, 0, 300, 36}, {360.0f, 40.0f * static_cast<float>(i) + 30.0f}, {300.0f, 36.0f},
                                0.0f, 0, {255, 255, 255, i % 2 ? 255 : 160}, false);
            pixels += 30 * 300 * 36;
            break;
        }
        compositor.EndFrame();
        ++frame;
    }
    benchmark::DoNotOptimize(screen.data());
    state.SetItemsProcessed(pixels);
}
// Argument: 0 an opaque floor at a settled size (copied), 1 the floor while the zoom changes its
// size (nearest sample from the size steps), 2 turned tinted segments (bilinear), 3 labels 1:1
// (blended, half of them faded).
BENCHMARK(BM_Compositor)->ArgName("case")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
