#pragma once
// The new player level, with rays that turn behind the number without end.
#include "engine/core/Handle.h"
#include "framework/UIDialog.h"

#include <glm/glm.hpp>

namespace engine {
class Image;
class Text;
class Toggle;
} // namespace engine

namespace Arvella {

class LevelUpDlg : public UIDialog {
public:
    // The rays turn by this much every RotateSeconds, relative to where they are.
    static constexpr glm::vec3 RotateVector{0.0f, 0.0f, -180.0f};
    static constexpr float RotateSeconds = 7.25f;

    engine::Image* flash = nullptr;
    engine::Text* lblLvl = nullptr;
    engine::Toggle* tgShare = nullptr;

    static void ShowDlg(int lvl);
    static LevelUpDlg* Ins() { return _ins.Get(); }

    void OnShown() override;
    void OnBtnSure() { Dismiss(); }
    int Lvl() const { return lvl; }

private:
    static inline engine::Handle<LevelUpDlg> _ins;
    int lvl = 0;
};

} // namespace Arvella
