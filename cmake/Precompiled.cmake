# Precompiled headers for the library headers nearly every file pulls in (spdlog through
# engine/core/Log.h, nlohmann/json through framework/JsonUtil.h, glm, and GoogleTest in the
# tests). Parsing them again for every file was most of the compile time.
#
# One header is compiled per distinct set of compile flags and shared by the targets with the
# same flags (GCC takes a precompiled header only when the flags match):
#   engine          -> the layers above it (framework, arena, match, host, frontend, scene)
#   engine_platform -> the programs (app, tools, benchmarks)
#   arvella_test_pch (an object library with the tests' flags) -> every *_tests program
# The precompiled header is force-included, so a file that forgets an include of one of these
# still compiles here; the clang preset builds without them to catch that.
#
# cmake/FmtPrebuilt.h goes into every file either way: first in the precompiled header, or
# force-included on its own when those are off.

option(ARVELLA_PCH "Precompile the common library headers" ON)

set(ARVELLA_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <functional> <map> <memory>
  <mutex> <optional> <set> <string> <string_view> <unordered_map> <utility> <vector>
  "${CMAKE_SOURCE_DIR}/cmake/FmtPrebuilt.h"
  <glm/glm.hpp> <fmt/format.h> <spdlog/spdlog.h> <nlohmann/json.hpp>)
set(ARVELLA_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

if(ARVELLA_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A header that does not match the flags would silently be parsed again; say so instead.
  add_compile_options(-Winvalid-pch)
endif()

# Everything links `engine`, so its public flags reach every file.
function(arvella_fmt_prebuilt engine_target)
  if(NOT ARVELLA_PCH)
    target_compile_options(${engine_target} PUBLIC
      "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/FmtPrebuilt.h")
  endif()
endfunction()

# Gives `target` its own precompiled header of the common headers plus any given.
function(arvella_pch target)
  if(ARVELLA_PCH)
    target_precompile_headers(${target} PRIVATE ${ARVELLA_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# `target` uses the precompiled header of `from` (which must have the same compile flags).
function(arvella_pch_reuse target from)
  if(ARVELLA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
