# Precompiled headers of the libraries that pay most for their headers: the
# standard headers and the project headers that nearly all of a library's
# units include, parsed once for the library instead of once a unit. A
# library reuses another's header (REUSE_FROM) only where its units include
# those headers too and the flags that GCC checks are the same (-fPIC,
# -pthread's _REENTRANT; a mismatch fails the build under -Werror, as
# -Winvalid-pch reports it). A source is compiled without the header when it
# has options of its own (GCC 12 crashes on a header made at another -O
# level) or when it defines or undefines a macro before its last include
# (the headers would not see it). Measured and left out, as their headers
# are a small part of their cost: the runner's language, the engine's core
# and serialization, the framework's runtime, the tools' programs (see
# docs/benchmarks.md, "Build cost"). CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns
# them off. Included at the end of the top-level CMakeLists.txt, once every
# target has its sources; the game library's own header is set in its
# folder, the test programs' in cmake/KxTesting.cmake.

# GCC 12 with a header precompiled reports std::string's own inlined copies
# as out of bounds, overlapping or reading past their source (the test
# programs' KX_TEST_PCH_WARNINGS, cmake/KxTesting.cmake, and
# -Wstringop-overread, seen in the application's units): the targets with a
# header leave those out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(KX_PCH_WARNINGS ${KX_TEST_PCH_WARNINGS} -Wno-stringop-overread)
endif()

# True when SRC defines or undefines a macro before its last #include.
function(_kx_pch_macro_first src out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${src}")
    return()
  endif()
  file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*(define|undef|include)")
  set(seen FALSE)
  foreach(l ${lines})
    if(l MATCHES "^[ \t]*#[ \t]*(define|undef)")
      set(seen TRUE)
    elseif(seen)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The sources of TARGET that cannot take its header.
function(_kx_pch_skip target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src ${sources})
    if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src ${dir}/${src})
    endif()
    set(skip)
    foreach(p COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(v ${src} TARGET_DIRECTORY ${target} ${p})
      if(v)
        set(skip 1)
      endif()
    endforeach()
    if(NOT skip)
      _kx_pch_macro_first(${src} skip)
    endif()
    if(skip)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

#   _kx_pch(<target> HEADERS <headers...>)     a header of its own
#   _kx_pch(<target> REUSE_FROM <other>)       the other target's
function(_kx_pch target)
  cmake_parse_arguments(P "" "REUSE_FROM" "HEADERS" ${ARGN})
  if(NOT TARGET ${target} OR (P_REUSE_FROM AND NOT TARGET ${P_REUSE_FROM}))
    return()
  endif()
  _kx_pch_skip(${target})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${KX_PCH_WARNINGS}>)
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  else()
    set(headers)
    foreach(h ${P_HEADERS})
      if(NOT h MATCHES "^<")
        set(h ${PROJECT_SOURCE_DIR}/${h})
      endif()
      list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

function(kx_apply_library_pch)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  # The runner's model and runtime (33 and 31 units).
  set(model runner/model/core/PlatformBitmap.h runner/model/core/Scramble.h runner/model/core/Stream.h
    runner/picture/include/TarvoPicture.h)
  _kx_pch(tarvo_model HEADERS
    <array> <cstdint> <cstdio> <cstdlib> <limits> <memory> <ostream> <stdexcept> <string> <string_view> <tuple>
    <type_traits> <vector> ${model})
  _kx_pch(tarvo_runtime HEADERS
    <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <limits> <memory> <ostream> <stdexcept> <string>
    <string_view> <tuple> <type_traits> <utility> <vector> ${model}
    runner/model/values/Value.h runner/language/lang/Tokens.h runner/language/lang/Value.h)
  # The engine's renderer (13 units) and the application, whose units
  # include the renderer's headers and have its flags (-pthread).
  set(core KavexEngine/Core/include/Kavex/Core)
  _kx_pch(kavex_rendering HEADERS
    <atomic> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <stdexcept> <string> <string_view>
    <tuple> <type_traits> <utility>
    ${core}/PPlatform.h ${core}/PTypes.h ${core}/PResult.h ${core}/PMemory.h ${core}/PCriticalSection.h
    ${core}/PFreeListAllocator.h ${core}/PRedBlackTree.h ${core}/PString.h ${core}/PType.h ${core}/PArray.h
    ${core}/PList.h ${core}/PClassDescriptor.h ${core}/PClassBinding.h ${core}/PNamedSemantic.h
    ${core}/PVectorMath.h KavexEngine/Rendering/include/Kavex/Rendering/PWorldMatrix.h)
  _kx_pch(velmora_application REUSE_FROM kavex_rendering)
endfunction()
