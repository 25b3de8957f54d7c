// The command-line options: the input is split at NUL bytes into arguments. A refusal
// says why; a parse is the same every time.
#include "engine/platform/AppOptions.h"
#include "fuzz/FuzzTargets.h"
#include "host/DesktopHostOptions.h"

namespace fuzz {

int CommandLine(const uint8_t* data, size_t size) {
    QuietLog();
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);

    engine::AppOptions first, second;
    std::string error1, error2;
    const bool ok = engine::AppOptions::Parse(args, first, error1);
    FUZZ_CHECK("command_line", ok == error1.empty(), "success and error disagree: " + error1);
    FUZZ_CHECK("command_line", engine::AppOptions::Parse(args, second, error2) == ok && error1 == error2,
               "two parses of one command line differ");

    std::vector<const char*> argv = {"arvella"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    const Pelora::DesktopHostOptions host =
        Pelora::DesktopHostOptions::FromCommandLine(static_cast<int>(argv.size()), argv.data());
    FUZZ_CHECK("command_line", host.osVersion >= 1, "an OS version below 1");
    return 0;
}

} // namespace fuzz
