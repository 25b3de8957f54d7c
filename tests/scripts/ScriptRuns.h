#pragma once
// Running ui-scripts from a test, as arvella-sim runs them: device input goes through SDL's own
// event translation, and a script written in the test goes into its data folder first.
#include "scene/UiScript.h"

#include "engine/core/Scene.h"
#include "engine/platform/SdlInputInjector.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

namespace testutil {

inline std::unique_ptr<engine::InputInjector> SdlDevices(engine::Scene& scene) {
    return std::make_unique<engine::SdlInputInjector>(scene);
}

// The match under way steered into the border at speed and the revive offer declined: ends
// with the result dialog up.
inline constexpr const char* LoseTheMatch =
    "speed on\nsteer 90\n"
    "waitfor Canvas/Dialogs/DlgRevive/DlgRevive 60\nspeed off\n"
    "click Canvas/Dialogs/DlgRevive/DlgRevive/BtnClose\n"
    "waitfor Canvas/Dialogs/DlgGameOver/DlgGameOver 5\nwait 1\n";

// Writes `lines` as `name` in `dataDir` and runs it there; the script's exit status.
inline int RunScriptText(const std::filesystem::path& dataDir, const std::string& name, const std::string& lines,
                         std::ostream& out, std::ostream& err) {
    const std::filesystem::path script = dataDir / name;
    std::ofstream(script) << lines;
    Arvella::UiScript::RunOptions o;
    o.script = script;
    o.dataDir = dataDir;
    o.input = SdlDevices;
    return Arvella::UiScript::RunFile(o, out, err);
}

} // namespace testutil
