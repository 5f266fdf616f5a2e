# Compiler warnings, sanitizers and other build-wide switches.

option(KX_WERROR "Treat compiler warnings as errors" OFF)
set(KX_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'address' (ASan+UBSan) or 'thread' (TSan)")
set_property(CACHE KX_SANITIZE PROPERTY STRINGS "" address thread)
option(KX_FUZZ "Build fuzz targets with libFuzzer (needs clang)" OFF)
option(KX_BENCHMARKS "Build benchmarks" ON)
option(KX_CCACHE "Compile through ccache when it is installed" ON)

# Several checkouts of the tree (work trees, a clean clone for CI) share one
# compiler cache; set CCACHE_BASEDIR to their common parent to let them hit.
if(KX_CCACHE)
  find_program(KX_CCACHE_PROGRAM ccache)
  if(KX_CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${KX_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KX_CCACHE_PROGRAM})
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
