/*
 * Base for tests that render a scene in software and check the resulting pixels. One hidden window
 * serves the whole suite, while each test gets a fresh renderer and scene. A test fills the scene,
 * calls Draw to render it and copy the frame into memory, then reads colours from that copy
 * through At and compares them loosely with Near.
 */
#pragma once
// A small offscreen window with the software renderer, shared by the screenshot tests.
#include "engine/core/Scene.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/SpriteLibrary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace platform_test {

constexpr int kSize = 200; // window width and height in pixels

class RenderFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL consults this hint when it creates a renderer, so it must be set before the window
        // opens.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        window = std::make_unique<engine::SdlWindow>();
        engine::WindowOptions o;
        o.width = kSize;
        o.height = kSize;
        o.vsync = false;
        o.hidden = true;
        ASSERT_TRUE(window->Open(o));
        ASSERT_TRUE(window->IsSoftware());
    }
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        ASSERT_TRUE(window && window->IsOpen());
        renderer = std::make_unique<engine::SdlRenderer>(window->Renderer());
        scene = std::make_unique<engine::Scene>();
    }
    void TearDown() override {
        // Released in the reverse of SetUp's order; the window outlives both because the next test
        // reuses it.
        scene.reset();
        renderer.reset();
    }

    // A solid picture of w x h pixels.
    const engine::Sprite* Solid(const std::string& name, int w, int h, glm::u8vec4 c) {
        std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        return library.AddTexture(name, w, h, std::move(px));
    }

    void Draw() {
        renderer->Render(*scene);
        pixels.assign(static_cast<size_t>(kSize * kSize), 0u);
        // The pitch is in bytes: 200 pixels of 4 bytes make 800 per row.
        ASSERT_EQ(SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kSize * 4), 0);
    }
    // Screen pixel as (r, g, b) 0..255, origin top-left.
    glm::ivec3 At(int x, int y) const {
        // Rows are stored one after another, so At(10, 2) reads index 410. Both coordinates must
        // lie in 0..199, and Draw must have run first, as the vector starts empty.
        const uint32_t p = pixels[static_cast<size_t>(y * kSize + x)];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    static bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 6) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
    }

    static inline std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SdlRenderer> renderer;
    std::unique_ptr<engine::Scene> scene;
    engine::SpriteLibrary library;
    std::vector<uint32_t> pixels;
};

} // namespace platform_test
