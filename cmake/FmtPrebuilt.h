#pragma once
// fmt 9 defines detail::vformat_to in its header without declaring the copy its shared library
// already carries, so every file that logs through spdlog compiled and optimised the whole
// formatting engine again (a large share of the build time). This declaration makes them use the
// library's. Force-included into every file by cmake/Precompiled.cmake.
#include <fmt/format.h>

// GCC only: the library is built with GCC, and clang spells this function's name differently
// in the object file (the std::is_same in its signature), so it would not find it there.
#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY) && \
    defined(__GNUC__) && !defined(__clang__)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                              locale_ref);
} // namespace detail
FMT_END_NAMESPACE
#endif
