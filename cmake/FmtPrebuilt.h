#pragma once
// fmt 9 defines detail::vformat_to in its header without declaring the copy its shared library
// already carries, so every file that logs through spdlog compiled and optimised the whole
// formatting engine again (most of the build's time). This declaration makes them use the
// library's. Force-included into every file by cmake/Precompiled.cmake.
#include <fmt/format.h>

#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                              locale_ref);
} // namespace detail
FMT_END_NAMESPACE
#endif
