// The ui-script parser: a script is refused with a line number, or gives known commands,
// never more than the expansion limit.
#include "fuzz/FuzzTargets.h"
#include "scene/UiScript.h"

namespace fuzz {

int UiScriptParse(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Arvella::UiScript::Command> commands;
    std::string error;
    if (!Arvella::UiScript::Parse(text, commands, error)) {
        FUZZ_CHECK("ui_script", error.rfind("line ", 0) == 0, "a refusal without its line: " + error);
        return 0;
    }
    FUZZ_CHECK("ui_script", commands.size() <= Arvella::UiScript::MaxExpandedCommands, "the expansion limit is passed");
    for (const auto& c : commands) {
        FUZZ_CHECK("ui_script", !c.verb.empty() && c.verb != "repeat" && c.verb != "end", "a block command was kept");
        FUZZ_CHECK("ui_script", c.line >= 1, "a command without its line");
    }
    return 0;
}

} // namespace fuzz
