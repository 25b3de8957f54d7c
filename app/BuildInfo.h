#pragma once
// What the build knew about itself; the definitions are written at build time
// (cmake/BuildInfo.cmake), so only that small file is recompiled when the revision changes.
#include <string>
#include <vector>

namespace Arvella::BuildInfo {

// The project version and the source revision it was built from: "1.0.0+g1a2b3c4",
// with ".dirty" when tracked files had uncommitted changes, "1.0.0+unknown" outside git.
// The same text is the release version of the AppStream metadata.
const char* Version();

// Every file of the asset folder the program was built with, relative to that folder
// ("palette.json", "art/ui/panel.svg").
const std::vector<std::string>& AssetFiles();

} // namespace Arvella::BuildInfo
