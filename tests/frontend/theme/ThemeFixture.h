#pragma once
// The dialog fixture plus a resource catalogue with a 28-colour palette, 16 eyes, 10 mouths
// and three backgrounds (plain pictures), so the real layouts can be built and driven.
#include "framework/dialog/DialogFixture.h"

#include "engine/ui/Toggle.h"
#include "framework/StorageSnake.h"
#include "framework/UIToast.h"
#include "framework/ToastUtil.h"
#include "frontend/ResSnake.h"

#include <array>
#include <string>

namespace testutil {

class ThemeFixture : public DialogFixture {
protected:
    static constexpr int Red = 0;
    static constexpr int Blue = 9;

    void SetUp() override {
        DialogFixture::SetUp();
        res = scene->CreateNode("ResSnake")->AddComponent<Arvella::ResSnake>();
        for (int i = 0; i < 28; ++i) res->colors.push_back({i / 28.0f, 1.0f - i / 28.0f, 0.5f, 1.0f});
        for (int i = 0; i < 16; ++i) res->eyes.push_back(&sprites[i]);
        for (int i = 0; i < 10; ++i) res->mouths.push_back(&sprites[16 + i]);
        for (int i = 0; i < 3; ++i) res->bgs.push_back(&sprites[26 + i]);
        engine::Time::SetTimeScale(1.0f);
    }

    // A click on a toggle: flips it, as a tap does.
    static void Tap(engine::Toggle* tg) { tg->SetIsOn(!tg->isOn()); }

    Arvella::ResSnake* res = nullptr;
    std::array<engine::Sprite, 32> sprites{};
};

} // namespace testutil
