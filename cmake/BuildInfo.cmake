# Run at build time (cmake -P) by the arvella_build_info target: writes BuildInfo.cpp (the
# version with the source revision, and the list of asset files) and the AppStream metadata,
# each only when its text changed, so a build on the same revision recompiles nothing.
#
# In: SOURCE_DIR, ASSET_DIR, VERSION, OUT_CPP, METAINFO_IN, METAINFO_OUT, APP_ID, HOMEPAGE,
#     SCREENSHOT_URL.

set(revision "")
set(dirty "")
set(release_date "")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=7 HEAD
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(revision "")
  endif()
  if(revision)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes ERROR_QUIET)
    if(changes)
      set(dirty ".dirty")
    endif()
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%cs HEAD
                    OUTPUT_VARIABLE release_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(revision)
  set(ARVELLA_VERSION_STRING "${VERSION}+g${revision}${dirty}")
else()
  set(ARVELLA_VERSION_STRING "${VERSION}+unknown")
endif()
if(NOT release_date)
  string(TIMESTAMP release_date "%Y-%m-%d" UTC)
endif()
set(ARVELLA_RELEASE_DATE "${release_date}")

file(GLOB_RECURSE asset_files LIST_DIRECTORIES false RELATIVE "${ASSET_DIR}" "${ASSET_DIR}/*")
list(SORT asset_files)
set(asset_lines "")
foreach(f IN LISTS asset_files)
  string(REPLACE "\\" "\\\\" f "${f}")
  string(REPLACE "\"" "\\\"" f "${f}")
  string(APPEND asset_lines "        \"${f}\",\n")
endforeach()

set(text "// Written by cmake/BuildInfo.cmake at build time.
#include \"BuildInfo.h\"

namespace Arvella::BuildInfo {

const char* Version() { return \"${ARVELLA_VERSION_STRING}\"; }

const std::vector<std::string>& AssetFiles() {
    static const std::vector<std::string> files = {
${asset_lines}    };
    return files;
}

} // namespace Arvella::BuildInfo
")
file(WRITE "${OUT_CPP}.new" "${text}")
file(COPY_FILE "${OUT_CPP}.new" "${OUT_CPP}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT_CPP}.new")

set(ARVELLA_APP_ID "${APP_ID}")
set(ARVELLA_HOMEPAGE "${HOMEPAGE}")
set(ARVELLA_SCREENSHOT_URL "${SCREENSHOT_URL}")
configure_file("${METAINFO_IN}" "${METAINFO_OUT}" @ONLY)
