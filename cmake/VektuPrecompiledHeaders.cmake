# Precompiled headers: most of a source's compile time is spent parsing the standard library (and
# GoogleTest in the tests) again for every source. Each family of targets that share their
# compile definitions parses them once, in the family's owner, and its other targets reuse that
# header; a header built under other definitions would be refused (-Winvalid-pch). There are two
# families: the core's (the core, the audio kit and the tools on them alone) and the runtime's,
# whose script runtime flags define _REENTRANT. The fuzz targets' clang build (Tools/Fuzz) is one
# family of its own.

# g++ 12 keeps no diagnostic pragmas in a precompiled header, so the standard library's own
# silencing of false -Warray-bounds and -Wstringop-* warnings in its string copies is lost: the
# engine's few string sums that it then warns of append instead (GetPPtrTypeString,
# Runtime/BaseClasses/PPtr.h), and the test programs made of them leave those warnings off
# (Tests/CMakeLists.txt).
#
# The compiler cache hits sources built with a precompiled header only with these; clang also
# leaves the header's time stamp out.
set(VEKTU_CCACHE_PCH_SLOPPINESS
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()
set(VEKTU_PRECOMPILED_STANDARD_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <iterator> <limits> <map> <memory> <mutex> <set> <string> <string_view> <tuple>
  <unordered_map> <utility> <vector>)
set(VEKTU_PRECOMPILED_TEST_HEADERS ${VEKTU_PRECOMPILED_STANDARD_HEADERS} <gtest/gtest.h>)

# Makes the target the owner of a family's precompiled header, of the standard headers or, with
# TESTS, of those and GoogleTest. C sources are left out.
function(vektu_precompile_headers target)
  cmake_parse_arguments(PCH "TESTS" "" "" ${ARGN})
  set(headers ${VEKTU_PRECOMPILED_STANDARD_HEADERS})
  if(PCH_TESTS)
    set(headers ${VEKTU_PRECOMPILED_TEST_HEADERS})
  endif()
  # A header's closing bracket would end the generator expression.
  list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Gives each target the precompiled header of the family's owner, when the owner has one (a runtime
# without sources has none).
function(vektu_reuse_precompiled_headers owner)
  if(NOT TARGET ${owner})
    return()
  endif()
  get_target_property(owner_headers ${owner} PRECOMPILE_HEADERS)
  if(NOT owner_headers)
    return()
  endif()
  get_target_property(owner_type ${owner} TYPE)
  get_target_property(owner_pic ${owner} POSITION_INDEPENDENT_CODE)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    # A library's header is position-independent code; a program's own sources would be built as
    # position-independent executable code (-fPIE), which the header refuses.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT owner_type STREQUAL "EXECUTABLE" AND owner_pic)
      target_compile_options(${target} PRIVATE -fPIC)
    endif()
  endforeach()
endfunction()
