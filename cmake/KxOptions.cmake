# Compiler warnings, sanitizers and other build-wide switches.

option(KX_WERROR "Treat compiler warnings as errors" OFF)
set(KX_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'address' (ASan+UBSan) or 'thread' (TSan)")
set_property(CACHE KX_SANITIZE PROPERTY STRINGS "" address thread)
option(KX_FUZZ "Build fuzz targets with libFuzzer (needs clang)" OFF)
option(KX_BENCHMARKS "Build benchmarks" ON)
option(KX_CCACHE "Compile through ccache when it is installed" ON)
option(KX_CCACHE_DEPEND "ccache in its depend mode: no preprocessor run on a miss, no preprocessed-mode hits" ON)

set(KX_DEBUG_INFO "lines" CACHE STRING "Debug information of RelWithDebInfo: 'lines' (-g1, line tables) or 'full' (-g)")
set_property(CACHE KX_DEBUG_INFO PROPERTY STRINGS lines full)
set(KX_LINKER "auto" CACHE STRING "Linker: 'auto' (lld, else gold, else the compiler's), lld, gold, bfd or 'default'")
set_property(CACHE KX_LINKER PROPERTY STRINGS auto lld gold bfd default)
set(KX_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation of the test programs' own sources (empty: that of the build type)")

# Several checkouts of the tree (work trees, a clean clone for CI) share one
# compiler cache. ccache rewrites the paths under the checkout's root to
# relative ones and leaves the build folder out of the hash, so the same
# file in another clone hits; the launcher sets both, so no ccache
# configuration file is needed. The sloppiness lets ccache keep the files
# that use a precompiled header (their .gch was written just before); the
# .gch itself is compiled without the cache (kx-compile-launcher.sh says why).
# The inode cache keeps the hash of a file that has not changed since, so
# the test programs' 124 MB header is hashed once, not for each of the 600
# files that use it (a cold cache cost 11 % more than compiling without it,
# 6 % with the inode cache; docs/benchmarks.md). The depend mode takes the
# included files from the compiler's own dependency file (-MD, which CMake's
# generators pass) instead of running the preprocessor once more for every
# miss; a file that uses a precompiled header is keyed on the .gch itself.
# It also gives up the preprocessed mode's second look-up, which found some
# of a second clone's units (-DKX_CCACHE_DEPEND=OFF where checkouts share a
# cache more than they start from an empty one; docs/benchmarks.md).
if(KX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(KX_CCACHE_PROGRAM ccache)
  if(KX_CCACHE_PROGRAM)
    find_program(KX_ENV_PROGRAM env REQUIRED)
    if(KX_CCACHE_DEPEND)
      set(_kx_depend CCACHE_DEPEND=true)
    else()
      set(_kx_depend CCACHE_NODEPEND=true)
    endif()
    set(_kx_launcher ${KX_ENV_PROGRAM} CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_INODECACHE=true ${_kx_depend}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      sh ${PROJECT_SOURCE_DIR}/cmake/kx-compile-launcher.sh ${KX_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${_kx_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_kx_launcher})
  endif()
endif()

# Line tables are what stack traces, sanitizer reports and profilers use:
# the object files are about a fifth the size and the links far cheaper.
# (After the build type's -g, so it wins.)
if(KX_DEBUG_INFO STREQUAL "lines")
  add_compile_options("$<$<CONFIG:RelWithDebInfo>:-g1>")
elseif(NOT KX_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "KX_DEBUG_INFO must be 'lines' or 'full' (got '${KX_DEBUG_INFO}')")
endif()

# The fastest linker that is installed, with a fallback to the next.
if(NOT KX_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  if(KX_LINKER STREQUAL "auto")
    set(_kx_linkers lld gold)
  else()
    set(_kx_linkers ${KX_LINKER})
  endif()
  foreach(_kx_ld ${_kx_linkers})
    check_linker_flag(CXX -fuse-ld=${_kx_ld} KX_HAVE_LD_${_kx_ld})
    if(KX_HAVE_LD_${_kx_ld})
      add_link_options(-fuse-ld=${_kx_ld})
      set(KX_LINKER_USED ${_kx_ld})
      break()
    endif()
  endforeach()
  if(NOT KX_LINKER_USED AND NOT KX_LINKER STREQUAL "auto")
    message(FATAL_ERROR "KX_LINKER=${KX_LINKER}: the compiler cannot link with it")
  endif()
  # lld links on one thread: a link of the whole game took 12 % less CPU
  # and no longer on two processors than with a thread a processor, and make
  # runs several links at once anyway (docs/benchmarks.md).
  if(KX_LINKER_USED STREQUAL "lld")
    check_linker_flag(CXX "-fuse-ld=lld;-Wl,--threads=1" KX_HAVE_LLD_ONE_THREAD)
    if(KX_HAVE_LLD_ONE_THREAD)
      add_link_options(-Wl,--threads=1)
    endif()
  endif()
endif()

set(KX_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
if(KX_WERROR)
  list(APPEND KX_WARNING_FLAGS -Werror)
endif()

# Applied to every target of the project (not to imported ones).
add_compile_options("$<$<COMPILE_LANGUAGE:CXX,C>:${KX_WARNING_FLAGS}>")

# GCC's sanitizer instrumentation makes -Wmaybe-uninitialized report false
# positives inside the standard library; those builds check behaviour, not style.
if(NOT KX_SANITIZE STREQUAL "" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()

# A program records only the shared libraries it calls: a tool that links a
# library with desktop parts it never uses does not load GTK or SDL at start.
add_link_options(LINKER:--as-needed)

if(KX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(KX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT KX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KX_SANITIZE must be empty, 'address' or 'thread' (got '${KX_SANITIZE}')")
endif()

if(KX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KX_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()
if(KX_FUZZ)
  # Coverage for every library a fuzz target links, not only its own file;
  # the fuzz targets add the libFuzzer driver themselves.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Adds each named sub-folder that has a CMakeLists.txt, so modules can grow
# folder by folder.
macro(kx_add_subdirectories_present)
  foreach(_kx_dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_kx_dir}/CMakeLists.txt)
      add_subdirectory(${_kx_dir})
    endif()
  endforeach()
endmacro()
