# Link and debug-information settings that keep the build quick.

# lld links the test programs several times faster than the default ld.bfd.
option(ARVELLA_LLD "Link with lld when the compiler can use it" ON)
if(ARVELLA_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ARVELLA_HAVE_LLD)
  if(ARVELLA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# How much debug information to write: "full" leaves the build type's flags as they are,
# "lines" keeps only line tables (-g1: stack traces and sanitizer reports still show file and
# line, at about a quarter less compile time), "none" writes none. CI uses "lines".
set(ARVELLA_DEBUG_INFO "full" CACHE STRING "Debug information: full, lines or none")
set_property(CACHE ARVELLA_DEBUG_INFO PROPERTY STRINGS full lines none)
if(ARVELLA_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(ARVELLA_DEBUG_INFO STREQUAL "none")
  add_compile_options(-g0)
elseif(NOT ARVELLA_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "ARVELLA_DEBUG_INFO is '${ARVELLA_DEBUG_INFO}'; use full, lines or none")
endif()
