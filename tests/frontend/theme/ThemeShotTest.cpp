// Offscreen frames of the theme screen and the settings, profile and task dialogs in the real
// art. With ARVELLA_SHOT_DIR set, each frame is also written there as a PNG to look at.
#include "frontend/theme/ThemeFixture.h"

#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "framework/UIButton.h"
#include "frontend/CharacterTheme.h"
#include "frontend/OwnInfoDlg.h"
#include "frontend/SettingDlg.h"
#include "frontend/TaskDlg.h"
#include "frontend/UITheme.h"
#include "scene/OwnInfoLayout.h"
#include "scene/SettingLayout.h"
#include "scene/TaskLayout.h"
#include "scene/ThemeLayout.h"

#include <SDL.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "LeakChecks.h"

namespace {

using Arvella::StorageSnake;

// Skips the first character and reads the rest as one hexadecimal number, red in the highest byte.
// "#FF8000" gives 0xFF8000, so red is 255/255 = 1, green 128/255 = about 0.5 and blue 0. Alpha is
// fixed at 1. std::stoul throws when no hex digit follows the first character.
glm::vec4 Hex(const std::string& s) {
    const unsigned v = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
}

// One hidden window serves the whole suite, while each test gets its own renderer on top of it.
// Shot fills pixels and At reads from it, so At is valid only after a Shot in the same test.
class ThemeShotTest : public testutil::ThemeFixture {
protected:
    static void SetUpTestSuite() {
        testutil::PauseLeakChecks();
        // SDL reads this hint when a renderer is created, so it has to be set before the window is
        // opened.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        window = std::make_unique<engine::SdlWindow>();
        engine::WindowOptions o;
        // Shot's buffer and row pitch and At's index arithmetic repeat this 720 x 1280 size, so
        // all of them must change together.
        o.width = 720;
        o.height = 1280;
        o.vsync = false;
        o.hidden = true;
        ASSERT_TRUE(window->Open(o));
        engine::SpriteLibrary::Current().Load(ARVELLA_ASSET_DIR);
    }
    static void TearDownTestSuite() {
        window.reset();
        testutil::ResumeLeakChecks();
    }

    void SetUp() override {
        ThemeFixture::SetUp();
        // The ASSERT in SetUpTestSuite leaves only that function, so each test checks the window
        // again before using its SDL renderer.
        ASSERT_TRUE(window && window->IsOpen());
        renderer = std::make_unique<engine::SdlRenderer>(window->Renderer());
        auto& lib = engine::SpriteLibrary::Current();
        // The base SetUp has already filled these lists with plain pictures and computed colours.
        // Without the clears the real art would be appended behind them, and index 0 would still
        // give a plain picture.
        res->eyes.clear();
        res->mouths.clear();
        res->bgs.clear();
        res->colors.clear();
        for (int i = 0; i < 16; ++i) res->eyes.push_back(lib.Get(fmt::format("eyes/eye{:02}", i)));
        for (int i = 0; i < 10; ++i) res->mouths.push_back(lib.Get(fmt::format("mouths/mouth{:02}", i)));
        for (int i = 0; i < 3; ++i) res->bgs.push_back(lib.Get(fmt::format("arena/bg{}", i)));
        std::ifstream in(std::filesystem::path(ARVELLA_ASSET_DIR) / "palette.json");
        const auto doc = nlohmann::json::parse(in);
        for (const auto& c : doc["colors"]) res->colors.push_back(Hex(c.get<std::string>()));
        NewActivity("Act");
        Arvella::RegisterSettingTemplate(*scene);
        Arvella::RegisterOwnInfoTemplate(*scene);
        Arvella::RegisterTaskTemplate(*scene);
        res->laySetting = Arvella::DlgSettingTemplate;
        res->layOwnInfo = Arvella::DlgOwnInfoTemplate;
        res->layTask = Arvella::DlgTaskTemplate;
    }
    void TearDown() override {
        // The scene is torn down while the renderer still exists, and the renderer goes before
        // TearDownTestSuite closes the window it draws to.
        ThemeFixture::TearDown();
        renderer.reset();
    }

    // Renders, reads the frame back and writes it when a folder is given.
    void Shot(const std::string& name) {
        renderer->Render(*scene);
        pixels.assign(720u * 1280u, 0u);
        // A null rectangle reads the whole target. The pitch is 720 pixels of 4 bytes, 2880 bytes
        // a row, matching one uint32_t per pixel.
        ASSERT_EQ(SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 720 * 4), 0);
        if (const char* dir = std::getenv("ARVELLA_SHOT_DIR"))
            renderer->SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
    }
    glm::ivec3 At(int x, int y) const {
        // Rows are stored one after another, so At(360, 330) reads index 330 * 720 + 360 = 237960.
        // The shifts follow the ARGB8888 layout that Shot asks for, and alpha is dropped.
        const uint32_t p = pixels[static_cast<size_t>(y * 720 + x)];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }

    static inline std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SdlRenderer> renderer;
    std::vector<uint32_t> pixels;
};

TEST_F(ThemeShotTest, ThemeScreenPages) {
    engine::Node* root = Arvella::BuildThemeScreen(*scene, canvas);
    auto* theme = root->GetComponent<Arvella::UITheme>();
    // Coins and levels are stored before Show, so the first frame has one row at level 1, one at
    // level 10 and one at level 4.
    StorageSnake::AddCoin(2350);
    StorageSnake::AddBotLvl(Arvella::FoodId::BotRadar);
    for (int i = 0; i < 10; ++i) StorageSnake::AddBotLvl(Arvella::FoodId::BotEnlarge);
    for (int i = 0; i < 4; ++i) StorageSnake::AddBotLvl(Arvella::FoodId::BotMagnetic);
    theme->Show();
    Run(0.5f);
    Shot("theme_upgrades");
    // The stage sits in the upper half and is dark; the page rows are below the tabs.
    const glm::ivec3 stage = At(360, 330);
    // The sum of three channels stays under 420, an average below 140 out of 255.
    EXPECT_LT(stage.x + stage.y + stage.z, 3 * 140);

    theme->tg2->SetIsOn(true);
    for (int i : {0, 9, 0, 3}) theme->colors[static_cast<size_t>(i)]->SetIsOn(true);
    // Colour 3 is already on after the loop, so it is switched off first to make the next
    // SetIsOn(true) a real change.
    theme->colors[3]->SetIsOn(false);
    theme->colors[3]->SetIsOn(true);
    Run(0.7f);
    Shot("theme_colours");
    EXPECT_TRUE(theme->character->btnBuy->GetNode().ActiveSelf());

    theme->tg3->SetIsOn(true);
    theme->faces[5]->SetIsOn(true);
    // The first 16 face toggles are eyes and the mouths follow, so this picks mouth 3 beside eye
    // 5.
    theme->faces[16 + 3]->SetIsOn(true);
    Run(0.3f);
    Shot("theme_faces");
}

TEST_F(ThemeShotTest, Dialogs) {
    Arvella::SettingDlg* set = Arvella::SettingDlg::ShowDlg();
    ASSERT_NE(set, nullptr);
    Run(0.5f);
    set->setOverlay->SetIsOn(false);
    Run(0.2f);
    Shot("settings_options");
    set->tg2->SetIsOn(true);
    set->bgs[2]->SetIsOn(true);
    Run(0.2f);
    Shot("settings_arena");
    set->tg3->SetIsOn(true);
    Run(0.2f);
    Shot("settings_food");
    set->Dismiss();
    // Gives the dismissed dialog half a second to go before the next one opens.
    Run(0.5f);

    // The statistics are stored before the profile dialog opens, so that its frame has figures to
    // show.
    StorageSnake::SetMaxSurvival(75);
    StorageSnake::SetMaxScore(48210);
    StorageSnake::AddKillers(23);
    StorageSnake::AddPlayTime(5432);
    StorageSnake::AddPlayNum(41);
    StorageSnake::AddGameExp(1800);
    Arvella::OwnInfoDlg::ShowDlg();
    Run(0.5f);
    Shot("settings_profile");
    Arvella::OwnInfoDlg::Ins()->Dismiss();
    Run(0.5f);

    Arvella::TaskDlg::ShowDlg();
    Run(0.5f);
    Shot("settings_task");
}

} // namespace
